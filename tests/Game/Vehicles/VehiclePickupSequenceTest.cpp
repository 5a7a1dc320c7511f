// The vehicle assembly sequence: what it takes from the vehicle's record and the folder of
// pieces, its five phases and their length, the landings (bump, clank, render flags, the
// rider seated once, the flash, the shockwave it moves on itself), what each phase draws,
// its record, damaged records included, and task 6 running it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Game/Actors/ActorManager.h"
#include "Game/App/Game.h"
#include "Game/App/GameSound.h"
#include "Game/App/GameWork.h"
#include "Game/App/Singleton.h"
#include "Game/App/TaskManager.h"
#include "Game/App/VehiclePickupTask.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/LevelGeneration/LevelPacingSystem.h"
#include "Game/PlayerCharacter/Player.h"
#include "Game/PlayerCharacter/PlayerShared.h"
#include "Game/Scientists/RobotDog.h"
#include "tests/Game/Scientists/RobotDogProbe.h"
#include "Game/Sprites/EMPEffect.h"
#include "Game/Vehicles/GravityPickupSequence.h"
#include "Game/Vehicles/HogPickupSequence.h"
#include "Game/Vehicles/BirdPickupSequence.h"
#include "Game/Vehicles/MechPickupSequence.h"
#include "Game/Vehicles/TeleporterPickupSequence.h"
#include "Game/Vehicles/VehicleTeleporter.h"
#include "Game/Vehicles/Vehicle.h"
#include "Game/Vehicles/VehiclePickupSequence.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"
#include "Source/Font/BakedStringBox.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "tests/Game/Sprites/SpriteTestSupport.h"
#include "tests/Source/Font/FakeFont.h"
#include "tests/Support/ActorSupport.h"

namespace
{
    // One update's frame time. RunPhase adds it up once per update, so a phase's measured length
    // is a whole number of steps: a 0.1 s phase takes six updates, or seven when the float sum of
    // six steps falls a rounding short of 0.1.
    const float SEQ_DT = 1.0f / 60.0f;
    // Mixed-case folder under which Piece registers the ordinary and dog textures; Info names it
    // only by its last part, "seqmech", and the sequence builds the rest of the path itself, as
    // the expected m_componentsDir shows.
    const char* const SEQ_DIR = "textures/Characters/Vehicles/Components/seqmech/";
    // The golden folder holds a single piece, so a sequence that picks it ends up with one
    // component.
    const char* const SEQ_GOLD_DIR = "textures/Characters/Vehicles/Components/seqmechgold/";

    // Wraps any sequence class and lifts its protected members to public with using-declarations,
    // so the tests can read and preset phase, timers, pieces and texts directly. The constructor
    // only forwards the info pointer, which may be null.
    template <class Base>
    class SeqProbe : public Base
    {
    public:
        // Passes info straight to the base; a null info gives the fallback values that the first
        // test checks.
        explicit SeqProbe(VehicleInfo* info) : Base(info) {}
        using Base::m_bannerText;
        using Base::m_banner;
        using Base::m_barY;
        using Base::m_bumpSize;
        using Base::m_components;
        using Base::m_componentsDir;
        using Base::m_firstInFront;
        using Base::m_iconTexture;
        using Base::m_iconX;
        using Base::m_landedCount;
        using Base::m_nameX;
        using Base::m_phase;
        using Base::m_phaseTimer;
        using Base::m_renderFlags;
        using Base::m_streak1Colour;
        using Base::m_vehicleName;
    };
    // One probe type per sequence class, so each test gets the members and the piece-building
    // rules of the class it constructs.
    typedef SeqProbe<VehiclePickupSequence> SequenceProbe;
    typedef SeqProbe<MechPickupSequence> MechSequenceProbe;
    typedef SeqProbe<GravityPickupSequence> GravitySequenceProbe;
    typedef SeqProbe<HogPickupSequence> HogSequenceProbe;
    typedef SeqProbe<BirdPickupSequence> BirdSequenceProbe;

    // A ridden vehicle whose render position is (10, 20) from the player's.
    class SeqVehicle : public Vehicle
    {
    public:
        // Holds the info pointer only so the base Vehicle can be built; nothing here reads the
        // info.
        explicit SeqVehicle(VehicleInfo* info) : Vehicle(info) {}
        // Returns false on every frame. In the ride tests earlier in this document, a true return
        // from Update is what ends a ride.
        bool Update(Game&) override { return false; }
        void Draw() override {}
        float GetShadowWidth() override { return 0.0f; }
        void SetupPlayerRectangle(GameRect*, Actor*, bool) override {}
        // Seating the rider takes this offset off the player's position: from (-150, 0) the rider
        // ends at (-160, -20), which is the position the landing tests check for.
        _Vector2<float> GetRenderOffset() override { return _Vector2<float>(10.0f, 20.0f); }
    };

    // Opens the player's pet and vehicle pointers so Ride and WithDog can set them without going
    // through the game.
    class SeqPlayer : public Player
    {
    public:
        using Player::m_petDog;
        using Player::m_vehicle;
    };

    // Pairs a queued quad's texture pointer with a copy of its quad data, so Of can filter by
    // texture after the draw caches have been read.
    struct SeqDrawn
    {
        // Compared by address with Texture2DPtr::GetPtr; a piece whose texture is null never
        // matches any registered texture.
        const Ombrel::Texture* texture;
        // Copied by value out of the cache entry, so the values stay readable after the next
        // StartFrame.
        Ombrel::QuadDrawingCache quad;
    };

    // Fixture that gives every test a 480 by 320 screen, a player at (-150, 0), registered piece,
    // bar, icon, streak and flash textures, and loaded sequence content. It puts back every global
    // it changes in TearDown.
    class VehicleSequenceTest : public ::testing::Test
    {
    protected:
        // The order matters: the 2D system must exist before any texture is registered, and every
        // texture and the flash sprite must be in place before LoadContent looks them up.
        void SetUp() override
        {
            // Makes sure the support actor types exist before the actor lists are cleared and
            // counted.
            EnsureSupportActors();
            // Starts with empty actor lists, so counts such as Count(17) in the tests are zero
            // until the sequence adds something.
            ActorManager::Instance()->Clear();
            // Keeps the six game_work fields that the lines below overwrite, in the order of the
            // Saved struct's members, so TearDown can put each one back.
            m_saved = {game_work.frameTime, game_work.screenSize, game_work.pLevel, game_work.pPlayer,
                       game_work.pFont,     game_work.pVehiclePickup};
            // Frame time of 1/60 s. The phase lengths, the bump's decay and the shockwave's growth
            // per update are all measured in these steps.
            game_work.frameTime = SEQ_DT;
            // The screen size is also the pair of radii of the ellipse that the flying pieces
            // start on, 480 across and 320 down.
            game_work.screenSize = _Vector2<float>(480.0f, 320.0f);
            // The fixture's own level, whose offset and shake the draw, destination and bump tests
            // read or set.
            game_work.pLevel = &m_level;
            // The fake font lays out the banner, so the banner's line count can be checked without
            // real glyphs.
            game_work.pFont = &m_font;
            // No sequence is held at the start. The bump and hum tests set one and clear it again,
            // because the level's shake and the teleporter both check this pointer.
            game_work.pVehiclePickup = nullptr;
            // The player's x of -150 is the landing x that the tests expect for pieces that do not
            // land on the dog.
            m_player.reset(new SeqPlayer());
            // At y 0 the bar sits at -64, the default that the bar-placement cases start from.
            m_player->SetPosition(_Vector2<float>(-150.0f, 0.0f));
            // Published only after the player has been built and placed, so anything that reads
            // game_work.pPlayer sees the final position.
            game_work.pPlayer = m_player.get();

            // Passed to Simple2DSystem::Init along with the count of 2.
            int sizes[2] = {256, 256};
            // Set before Init and cleared again in TearDown, so the setting does not reach other
            // tests.
            Ombrel::Simple2DSystem::debug_DisableTextureMesh = true;
            // Must run before any RegisterTexture call below, which needs the 2D system to exist.
            Ombrel::Simple2DSystem::Init(2, sizes);

            // Three ordinary pieces of distinct sizes, a fifth that the numbering never
            // reaches, and two pieces for the dog.
            for (int k : {1, 2, 3, 5})
                m_pieces.push_back(Piece(SEQ_DIR, "Component", k, 10 * k, 10 * k + 2));
            // Two dog pieces, 7 by 7 and 8 by 8, under the name PetComponent in the same folder.
            // The mech, gravity suit and bird sequences mix them with the ordinary pieces only
            // when a dog is present.
            for (int k : {1, 2})
                m_petPieces.push_back(Piece(SEQ_DIR, "PetComponent", k, 6 + k, 6 + k));
            // A single 40 by 40 golden piece. When the gold inventory item is on, the sequence
            // takes this folder's pieces instead of the plain ones.
            m_goldPiece = Piece(SEQ_GOLD_DIR, "Component", 1, 40, 40);
            // The bar is 40 high. Half-way through the opening phase it is drawn 20 high, and the
            // bar-placement rule uses its full height.
            m_bar = SpriteTest::RegisterTexture("textures/vehicles/seqbar.tex", 64, 40);
            // The icon lives only in the plain folder. The golden case still expects this texture,
            // so the icon's path never follows the gold switch.
            m_icon = SpriteTest::RegisterTexture((std::string(SEQ_DIR) + "Icon.tex").c_str(), 48, 48);
            // The first streak is 100 wide, the width that the wrap cases and the streak spacing
            // of 0, 100 and 200 are worked from.
            m_streak1 = SpriteTest::RegisterTexture("textures/Vehicles/bar_streek01.tex", 100, 40);
            // The second streak is half as wide; the opening phase still draws three quads of it.
            m_streak2 = SpriteTest::RegisterTexture("textures/Vehicles/bar_streek02.tex", 50, 40);
            // A 64 by 16 sheet, cut into four frames by the sprite file below.
            m_flashSheet = SpriteTest::RegisterTexture("textures/seqflash.tex", 64, 16);
            // Four frames in one row and an animation named flash, which the flash drawn after the
            // last landing plays.
            SpriteTest::WriteAsset("textures/effects/flash.xml",
                                   "<sprite><texture filename='textures/seqflash.tex'><frames x='4' y='1'/></texture>"
                                   "<animation name='flash' animSpeed='4' frames='1,2,3,4'/></sprite>");
            // Runs after every asset above is in place and is paired with UnloadContent at the
            // start of TearDown.
            VehiclePickupSequence::LoadContent();
            // Throws away any sound effects started during setup, so each test's
            // TakeStartedEffects returns only the sounds it caused.
            SpriteTest::GameParts::TakeStartedEffects();
        }

        // Undoes SetUp roughly in reverse: sequence content, player, actors, the 2D system, the
        // inventory item, then the saved globals.
        void TearDown() override
        {
            // Drops the sequence content while the 2D system that holds its textures still exists.
            VehiclePickupSequence::UnloadContent();
            // Resets the player before the actor lists are cleared; game_work.pPlayer still points
            // at it until it is put back below.
            m_player.reset();
            ActorManager::Instance()->Clear();
            // Starts a fresh frame, which DrawOnce relies on to empty the queued draws, before the
            // 2D system is destroyed.
            Ombrel::Simple2DSystem::StartFrame();
            Ombrel::Simple2DSystem::Destroy();
            Ombrel::Simple2DSystem::debug_DisableTextureMesh = false;
            // Turns off the gold item that the gold tests enable, so the golden folder is never
            // chosen in a later test.
            Ombrel::InventoryManager::GetInstance()->DisableItem("seq_gold");
            // The restores below are the reverse of the assignments in SetUp, field by field,
            // matching Saved.
            game_work.frameTime = m_saved.frameTime;
            game_work.screenSize = m_saved.screenSize;
            game_work.pLevel = m_saved.pLevel;
            game_work.pPlayer = m_saved.pPlayer;
            game_work.pFont = m_saved.pFont;
            // Puts back any sequence pointer that was held before; tests that set it also clear it
            // themselves.
            game_work.pVehiclePickup = m_saved.pVehiclePickup;
        }

        // A piece file the sequence finds and the texture the manager hands out for it.
        static Ombrel::Texture2DPtr Piece(const char* dir, const char* name, int k, u32 w, u32 h)
        {
            // Builds the file name, such as
            // "textures/Characters/Vehicles/Components/seqmech/Component1.tex" for the first
            // ordinary piece.
            std::string path = std::string(dir) + name + std::to_string(k) + ".tex";
            // The asset is written under the all-lowercase copy of the path, while the texture is
            // registered under the mixed-case one. The two differ only in case.
            std::string lower = path;
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // The file only has to exist for the sequence to count the piece. Its content is a
            // placeholder word, and the size comes from RegisterTexture.
            SpriteTest::WriteAsset(lower, "piece");
            // The returned pointer is what the tests compare piece textures against.
            return SpriteTest::RegisterTexture(path.c_str(), w, h);
        }

        // Builds a complete vehicle record in which only the name and the banner text change.
        // Everything else points at the fixture's seqmech folders and bar.
        static VehicleInfo Info(const char* name, const char* display = "MECH")
        {
            VehicleInfo info;
            // snprintf with the field's size cuts a long name short and always writes the
            // terminator.
            std::snprintf(info.vehicleName, sizeof info.vehicleName, "%s", name);
            // The sequence factory chooses the class from this hash, not from the text, which is
            // why the case of the name does not matter.
            info.nameHash = StringHash(name);
            // The banner text. "<n>" tags in it become line breaks when a sequence is built.
            std::snprintf(info.displayName, sizeof info.displayName, "%s", display);
            // The folder's last part only. The sequence adds the Components path that Piece wrote
            // under.
            std::snprintf(info.componentsDir, sizeof info.componentsDir, "seqmech");
            std::snprintf(info.goldComponentsDir, sizeof info.goldComponentsDir, "seqmechgold");
            // Tests clear the first character of this path to build a sequence with no bar, which
            // draws nothing and keeps the bar at -64.
            std::snprintf(info.sequenceBarPath, sizeof info.sequenceBarPath, "textures/vehicles/seqbar.tex");
            // Saved in the record as blue, green, red, alpha: byte 80 holds 3 and byte 82 holds 1.
            info.streak1Colour = Colour(1, 2, 3, 255);
            info.streak2Colour = Colour(4, 5, 6, 255);
            return info;
        }

        // Deletes whatever vehicle the player had before, so a test can call Ride again; deleting
        // a null pointer does nothing.
        void Ride(VehicleInfo* info)
        {
            delete m_player->m_vehicle;
            // A SeqVehicle, so seating the rider moves the player by exactly (-10, -20).
            m_player->m_vehicle = new SeqVehicle(info);
        }

        // The fixture owns the dog through m_dog and the player gets a plain pointer. Setting
        // m_petDog to null later detaches the dog but keeps it alive for the rest of the test.
        void WithDog()
        {
            m_dog.reset(new RobotDogProbe());
            m_player->m_petDog = m_dog.get();
        }

        // Updates until the phase changes; the frame time spent.
        template <class S>
        static float RunPhase(S& s)
        {
            // Remembers the phase it starts in and updates until that phase changes, returning the
            // frame time used up.
            const u8 phase = s.m_phase;
            float spent = 0.0f;
            // The IsActive check makes the loop stop at the end of the sequence even if the phase
            // read does not change. A sequence that is already inactive returns 0.
            while (s.m_phase == phase && s.IsActive())
            {
                s.Update();
                // Adds game_work.frameTime, not SEQ_DT, so the sum follows any frame time a test
                // sets.
                spent += game_work.frameTime;
            }
            return spent;
        }

        // Collects every quad queued in the first transform group, in this order: the entries of
        // drawCache first, then those of opaqueCache. Other draw types are skipped.
        static std::vector<SeqDrawn> Drawn()
        {
            std::vector<SeqDrawn> drawn;
            // Only group 0 is read; the tests expect every sequence quad to be queued there.
            const Ombrel::Simple2DSystem::TransformGroup& group = Ombrel::Simple2DSystem::GetInstance().Groups()[0];
            for (const Ombrel::Simple2DSystem::DrawCacheList* list : {&group.drawCache, &group.opaqueCache})
                for (const Ombrel::Simple2DSystem::DrawCache* c = list->Begin(); c != list->End(); ++c)
                    if (c->drawType == Ombrel::Simple2DSystem::DRAW_TYPE_QUAD)
                        drawn.push_back(SeqDrawn{c->tex.GetPtr(), *c->quadData});
            return drawn;
        }

        // The quads of one texture, in drawing order.
        static std::vector<Ombrel::QuadDrawingCache> Of(const std::vector<SeqDrawn>& drawn,
                                                        const Ombrel::Texture2DPtr& texture)
        {
            // Keeps the order of Drawn, so index 0 is the first quad of that texture in the frame.
            std::vector<Ombrel::QuadDrawingCache> quads;
            for (const SeqDrawn& d : drawn)
                if (d.texture == texture.GetPtr())
                    quads.push_back(d.quad);
            return quads;
        }

        // StartFrame empties the caches first, so the result holds only what this one Draw queued.
        template <class S>
        static std::vector<SeqDrawn> DrawOnce(S& s)
        {
            Ombrel::Simple2DSystem::StartFrame();
            s.Draw();
            return Drawn();
        }

        // Writes the sequence's record through the support layer and returns the file's bytes.
        // EXPECT_TRUE marks a failed write, and whatever bytes were read are still returned.
        static std::vector<u8> Save(VehiclePickupSequence& s)
        {
            EXPECT_TRUE(SpriteTest::SaveRecord("sequence.dat", s));
            return SoundTest::ReadBytes(SpriteTest::Folder() + "/cache/sequence.dat");
        }

        // Writes only the first size bytes of the record and then loads them, which lets the tests
        // feed cut-short records. It fails if either the write or the load fails.
        static bool Load(VehiclePickupSequence& s, const std::vector<u8>& bytes, size_t size)
        {
            return SpriteTest::WriteRecordBytes("sequence.dat", bytes, size) &&
                   SpriteTest::LoadRecord("sequence.dat", s);
        }
        // Loads the whole byte vector.
        static bool Load(VehiclePickupSequence& s, const std::vector<u8>& bytes)
        {
            return Load(s, bytes, bytes.size());
        }

        // Holds the six game_work fields that SetUp replaces, in the order of the initialiser list
        // that fills them.
        struct Saved
        {
            float frameTime;
            _Vector2<float> screenSize;
            Level* pLevel;
            Player* pPlayer;
            Ombrel::FontCacheObjectTTF* pFont;
            VehiclePickupSequence* pVehiclePickup;
        } m_saved;
        // Sound table whose started effects the tests read back as plain numbers through
        // TakeStartedEffects.
        SpriteTest::GameParts m_parts{SpriteTest::NumberedSoundTable()};
        // Lays out the banner, so that GetNumberOfLines counts the breaks the sequence put into
        // the text.
        FakeFont m_font;
        // Its offset is added into piece positions and destinations, and its shake follows the
        // bump while a sequence is held.
        Level m_level;
        std::unique_ptr<SeqPlayer> m_player;
        // Stays null until WithDog runs; tests without a dog never touch it.
        std::unique_ptr<RobotDogProbe> m_dog;
        // The four ordinary pieces in the order 1, 2, 3, 5, and the two dog pieces. Index 3, piece
        // 5, is never loaded by a sequence.
        std::vector<Ombrel::Texture2DPtr> m_pieces, m_petPieces;
        Ombrel::Texture2DPtr m_goldPiece, m_bar, m_icon, m_streak1, m_streak2, m_flashSheet;
    };
}

// Builds the mech's record with a gold item name and first-in-front set. A plain and a golden
// sequence are checked, then one with no record at all.
TEST_F(VehicleSequenceTest, TheRecordNamesTheFoldersTheBannerAndTheColoursAndNoRecordGivesTheMech)
{
    VehicleInfo info = Info("Mech");
    std::snprintf(info.goldInventoryName, sizeof info.goldInventoryName, "seq_gold");
    // Copied to the sequence's m_firstInFront, which reverses the drawing order of the pieces.
    info.sequenceFirstFront = true;
    struct Case
    {
        bool goldEnabled;
        const char* dir;
        size_t pieces;
    } const cases[] = {{false, "seqmech", 3}, {true, "seqmechgold", 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dir);
        // The item is never turned off inside the loop. The golden case comes last and TearDown
        // turns the item off.
        if (c.goldEnabled)
            Ombrel::InventoryManager::GetInstance()->EnableItem("seq_gold");
        SequenceProbe s(&info);
        EXPECT_STREQ(s.m_componentsDir, c.dir);
        // Pieces 1 to 3 in order; number 5 is never reached past the missing 4.
        ASSERT_EQ(s.m_components.size(), c.pieces);
        // Piece k uses texture number k+1, or the single golden texture.
        for (size_t k = 0; k < c.pieces; ++k)
            EXPECT_EQ(s.m_components[k].m_texture.GetPtr(), (c.goldEnabled ? m_goldPiece : m_pieces[k]).GetPtr());
        // The icon always comes from the plain folder.
        EXPECT_EQ(s.m_iconTexture.GetPtr(), m_icon.GetPtr());
        EXPECT_STREQ(s.m_vehicleName, "Mech");
        EXPECT_TRUE(s.m_firstInFront);
        EXPECT_EQ(s.m_streak1Colour.element, Colour(1, 2, 3, 255).element);
        // A new sequence starts in the opening phase with a zero timer.
        EXPECT_EQ(s.m_phase, VehiclePickupSequence::PHASE_BAR_OPENING);
        // Seven is the render-flag value before any piece has landed. Landings change it according
        // to the vehicle's name.
        EXPECT_EQ(s.GetTovloRenderFlags(), 7);
        EXPECT_FLOAT_EQ(s.m_iconX, -304.0f);
        EXPECT_FLOAT_EQ(s.m_nameX, 304.0f);
        // The pieces are drawn until the last one lands.
        EXPECT_TRUE(s.IsDrawingComponents());
    }

    // With no record, the sequence falls back to the folder "mech" and the name "Mech". No pieces
    // are found because no "mech" folder was written.
    SequenceProbe plain(nullptr);
    EXPECT_STREQ(plain.m_componentsDir, "mech");
    EXPECT_STREQ(plain.m_vehicleName, "Mech");
    EXPECT_STREQ(plain.m_bannerText, "'DIR OVIDOVO");
    // The default first streak colour is red.
    EXPECT_EQ(plain.m_streak1Colour.element, Colour::Red.element);
    EXPECT_FALSE(plain.m_firstInFront);
    EXPECT_TRUE(plain.m_components.empty());
}

// Checks that "<n>" and "<N>" become line breaks and that everything else is copied as written.
TEST_F(VehicleSequenceTest, LineBreakTagsBreakTheBannerAndEverythingElseIsCopied)
{
    struct Case
    {
        const char* display;
        const char* banner;
        int lines;
    } const cases[] = {
        {"MECH<n>SUIT", "MECH\nSUIT", 2},
        {"MECH<N>SUIT", "MECH\nSUIT", 2},
        {"A<b>C", "A<b>C", 1},
        {"A<n", "A<n", 1},
        {"<", "<", 1},
        {"A<<n>B", "A<\nB", 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.display);
        VehicleInfo info = Info("Mech", c.display);
        SequenceProbe s(&info);
        EXPECT_STREQ(s.m_bannerText, c.banner);
        // The banner lays out its lines on Update; the count before that is not used.
        s.m_banner->Update();
        EXPECT_EQ(s.m_banner->GetNumberOfLines(), c.lines);
    }
}

// The bar's y comes from the player's y, the bar's height of 40 and the record's bar path.
TEST_F(VehicleSequenceTest, TheBarGoesBelowThePlayerWhenItFitsElseToTheTop)
{
    VehicleInfo info = Info("Mech");
    VehicleInfo barless = Info("Mech");
    // An empty bar path stands for a vehicle with no bar.
    barless.sequenceBarPath[0] = '\0';
    // The bar is 40 high; it stays at -64 while the player is 40 above it.
    struct Case
    {
        VehicleInfo* info;
        float playerY;
        float barY;
    } const cases[] = {
        {&info, 0.0f, -64.0f}, {&info, -24.0f, -64.0f}, {&info, -50.0f, -90.0f},
        {&info, -60.0f, -100.0f}, {&info, -61.0f, 64.0f}, {&barless, -120.0f, -64.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.playerY);
        m_player->SetPosition(_Vector2<float>(-150.0f, c.playerY));
        SequenceProbe s(c.info);
        EXPECT_FLOAT_EQ(s.m_barY, c.barY);
    }
}

// Checks the five phases' lengths for zero, one and three pieces, and that a finished sequence
// stays finished.
TEST_F(VehicleSequenceTest, TheFivePhasesLastPointEightSecondsAndAThirteenthForEachFurtherPiece)
{
    VehicleInfo info = Info("Mech");
    // Unsigned literals, so n matches the size_t that resize takes.
    for (size_t n : {0u, 1u, 3u})
    {
        SCOPED_TRACE(n);
        SequenceProbe s(&info);
        // Only ever shrinks from three pieces, keeping the first n.
        s.m_components.resize(n);
        // The flying phase lasts 0.2 s plus 0.1333 s for each piece after the first: 0.4667 s for
        // three pieces. The ternary keeps n-1 from being taken for n = 0, where the phase ends
        // after one step.
        const float expected[] = {0.1f, 0.2f, n ? (n - 1) * 0.13333334f + 0.2f : SEQ_DT, 0.2f, 0.1f};
        float total = 0.0f;
        // Phases are numbered 1 to 5; PHASE_FINISHED follows the fifth.
        for (int phase = 1; phase <= 5; ++phase)
        {
            ASSERT_EQ(s.m_phase, phase);
            const float spent = RunPhase(s);
            // Each phase ends on the whole update that uses it up (one more when the sum of
            // the steps falls a rounding short).
            EXPECT_GE(spent, expected[phase - 1] - 1e-5f) << phase;
            // At most one step longer than the phase's length, for the update that crosses the
            // end.
            EXPECT_LE(spent, expected[phase - 1] + SEQ_DT + 1e-5f) << phase;
            total += spent;
        }
        EXPECT_FALSE(s.IsActive());
        EXPECT_EQ(s.m_phase, VehiclePickupSequence::PHASE_FINISHED);
        if (n)
        {
            // The total, 0.8 s plus the extra flight time (1.0667 s for three pieces), may run at
            // most five steps over, one for each phase.
            EXPECT_GE(total, 0.8f + (n - 1) * 0.13333334f - 1e-4f);
            EXPECT_LE(total, 0.8f + (n - 1) * 0.13333334f + 5 * SEQ_DT + 1e-4f);
        }
        // Nothing more happens once finished.
        s.Update();
        EXPECT_EQ(s.m_phase, VehiclePickupSequence::PHASE_FINISHED);
    }
}

// Runs the flying phase one update at a time and records, at each landing, the render flags and
// the sounds started, and when the player moves.
TEST_F(VehicleSequenceTest, PiecesLandOneByOneWithAClankTheLastSeatsTheRiderOnceAndSetsOffTheShockwave)
{
    VehicleInfo info = Info("Mech");
    Ride(&info);
    // The dog is attached before the sequence is built, so the constructor can tell it the
    // vehicle.
    WithDog();
    SequenceProbe s(&info);
    // Told at the start: the dog knows the ride, but takes its rocket only at the end.
    EXPECT_EQ(m_dog->m_vehicleHash, StringHash("Mech"));
    EXPECT_FALSE(m_dog->m_hasRocket);
    // Two phase runs: the opening, then the next one, which ends where the pieces start flying.
    RunPhase(s);
    RunPhase(s);
    ASSERT_EQ(s.m_phase, VehiclePickupSequence::PHASE_PIECES_FLYING);
    // Empties the sounds of the first two phases, so the lists recorded below hold only landing
    // sounds.
    SpriteTest::GameParts::TakeStartedEffects();
    // Every piece starts on the ellipse of radii 480 and 320 and heads for the player.
    for (size_t k = 0; k < s.m_components.size(); ++k)
    {
        const VehiclePickupSequence::VEHICLE_COMPONENT& piece = s.m_components[k];
        // Dividing by the radii turns the start point into a point on the unit circle when it lies
        // on the ellipse.
        const float x = piece.m_start.x / 480.0f, y = piece.m_start.y / 320.0f;
        EXPECT_NEAR(x * x + y * y, 1.0f, 1e-4f);
        EXPECT_FLOAT_EQ(piece.m_destination.x, -150.0f);
        // Piece k starts with a timer of k times -0.1333 s, so each piece leaves 0.1333 s after
        // the one before it. With three pieces the last leaves at 0.2667 s and lands 0.2 s later.
        EXPECT_FLOAT_EQ(piece.m_flightTime, k * -0.13333334f);
    }

    std::vector<int> flagsAtLanding;
    std::vector<std::vector<int>> soundsAtLanding;
    int seatedAt = -1, seatings = 0, updates = 0;
    _Vector2<float> last = m_player->GetPosition();
    while (s.m_phase == VehiclePickupSequence::PHASE_PIECES_FLYING)
    {
        // At 1/60 s at most one piece lands per update; the check below catches two landing at
        // once.
        const s32 before = s.m_landedCount;
        s.Update();
        ++updates;
        if (s.m_landedCount != before)
        {
            EXPECT_EQ(s.m_landedCount, before + 1);
            flagsAtLanding.push_back(s.GetTovloRenderFlags());
            soundsAtLanding.push_back(SpriteTest::GameParts::TakeStartedEffects());
            // Each landing resets the bump to its full size of 16.
            EXPECT_FLOAT_EQ(s.m_bumpSize, 16.0f) << "a fresh bump";
        }
        // Any change in the player's position counts as a seating, so a second seating, or a move
        // at the wrong landing, shows up in the counts.
        if (m_player->GetPosition().x != last.x || m_player->GetPosition().y != last.y)
        {
            ++seatings;
            seatedAt = s.m_landedCount;
            last = m_player->GetPosition();
        }
        if (s.m_phase == VehiclePickupSequence::PHASE_PIECES_FLYING)
        {
            // The shockwave must not exist before the last landing.
            EXPECT_EQ(ActorManager::Instance()->Count(17), 0);
        }
    }
    // For the mech, the flags go from 7 to 2 at the first landing and stay at 2.
    EXPECT_EQ(flagsAtLanding, (std::vector<int>{7, 2, 2}));
    ASSERT_EQ(soundsAtLanding.size(), 3u);
    for (size_t k = 0; k < 2; ++k)
    {
        ASSERT_EQ(soundsAtLanding[k].size(), 1u);
        // Each non-final landing starts exactly one sound in the range 48 to 50.
        EXPECT_GE(soundsAtLanding[k][0], 48);
        EXPECT_LE(soundsAtLanding[k][0], 50);
    }
    // The last clank, and the shockwave's own sound in the same update.
    EXPECT_EQ(soundsAtLanding[2], (std::vector<int>{51, 47}));
    // Seated once, at the last landing: the vehicle's render offset taken off.
    EXPECT_EQ(seatings, 1);
    // Seated once, at the third and last landing.
    EXPECT_EQ(seatedAt, 3);
    // -150 minus the vehicle's render offset of 10 is -160, and 0 minus 20 is -20.
    EXPECT_FLOAT_EQ(m_player->GetPosition().x, -160.0f);
    EXPECT_FLOAT_EQ(m_player->GetPosition().y, -20.0f);
    // After the last landing the pieces are no longer drawn.
    EXPECT_FALSE(s.IsDrawingComponents());

    // The phase ends in the update of the last landing: flash, shockwave at the player, the
    // dog told.
    EXPECT_EQ(s.m_phase, VehiclePickupSequence::PHASE_TITLES_OUT);
    // The test reads actor type 17 as the shockwave; exactly one was added.
    ASSERT_EQ(ActorManager::Instance()->Count(17), 1);
    List<Actor*>::Iterator it;
    EMPEffect* wave = static_cast<EMPEffect*>(ActorManager::Instance()->GetActor(17, 0, &it));
    // Placed at the seated player's x of -160.
    EXPECT_FLOAT_EQ(wave->GetPosition().x, -160.0f);
    EXPECT_TRUE(m_dog->m_hasRocket);
    // At the end the dog is given the normal rocket booster sprite.
    EXPECT_EQ(m_dog->m_rocketSprite, &RobotDog::m_RocketBoosterNormal);
    // The level is frozen, so the sequence moves the wave on: 1440 a second.
    const float size = wave->FirstRingSize();
    s.Update();
    EXPECT_FLOAT_EQ(wave->FirstRingSize(), size + 1440.0f * SEQ_DT);
}

// With a one-second frame, all three pieces land in a single update. The last one alone plays the
// final sound, and the rider is seated once.
TEST_F(VehicleSequenceTest, PiecesLandingInOneUpdateAreEachCountedAndOnlyTheLastClanksAsLast)
{
    VehicleInfo info = Info("Mech");
    Ride(&info);
    SequenceProbe s(&info);
    RunPhase(s);
    RunPhase(s);
    SpriteTest::GameParts::TakeStartedEffects();
    game_work.frameTime = 1.0f;
    // One update moves every timer past its landing time and ends the phase.
    s.Update();
    EXPECT_EQ(s.m_landedCount, 3);
    EXPECT_EQ(s.m_phase, VehiclePickupSequence::PHASE_TITLES_OUT);
    std::vector<int> sounds = SpriteTest::GameParts::TakeStartedEffects();
    // Two of 48 to 50, then 51, then the shockwave's own 47.
    ASSERT_EQ(sounds.size(), 4u);
    // Sorted, because the order of sounds within one update is not checked.
    std::sort(sounds.begin(), sounds.end());
    EXPECT_EQ(sounds[0], 47);
    EXPECT_GE(sounds[1], 48);
    EXPECT_LE(sounds[2], 50);
    EXPECT_EQ(sounds[3], 51);
    // Seated once: a second seating would have moved the player to -170.
    EXPECT_FLOAT_EQ(m_player->GetPosition().x, -160.0f) << "seated once";

    // Without pieces nothing lands: no clank, no seat; the shockwave all the same.
    game_work.frameTime = SEQ_DT;
    // Clears the first sequence's shockwave, so the count of 1 below belongs to the empty
    // sequence.
    ActorManager::Instance()->Clear();
    // Puts the player back, because the first sequence seated it at -160.
    m_player->SetPosition(_Vector2<float>(-150.0f, 0.0f));
    SequenceProbe empty(&info);
    // No pieces: the flying phase ends on its first update.
    empty.m_components.clear();
    RunPhase(empty);
    RunPhase(empty);
    SpriteTest::GameParts::TakeStartedEffects();
    empty.Update();
    EXPECT_EQ(empty.m_phase, VehiclePickupSequence::PHASE_TITLES_OUT);
    // Only the shockwave's sound, with no landing sounds.
    EXPECT_EQ(SpriteTest::GameParts::TakeStartedEffects(), (std::vector<int>{47}));
    // No landing, so no seating; the player stays at -150.
    EXPECT_FLOAT_EQ(m_player->GetPosition().x, -150.0f);
    EXPECT_EQ(ActorManager::Instance()->Count(17), 1);
}

// For four pieces, sets the landed count directly and lets BumpScreen recompute the render flags,
// to read each vehicle name's rule.
TEST_F(VehicleSequenceTest, EachVehicleNameHasItsRuleForTheClothingShownAfterALanding)
{
    struct Case
    {
        const char* name;
        bool dog;
        std::vector<int> flags;  // after landings 1, 2, 3, 4 of four pieces
    } const cases[] = {
        {"Mech", false, {7, 2, 2, 2}},
        {"Roz Ari Red", false, {6, 2, 2, 2}},
        {"Gravity Suit", false, {5, 0, 0, 0}},
        {"Teleporter", false, {7, 7, 7, 6}},
        {"Dragon", false, {0, 0, 0, 0}},
        {"Bird", false, {7, 2, 2, 2}},
        {"Bird", true, {7, 7, 7, 2}},
        {"Submarine", false, {7, 7, 7, 7}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + (c.dog ? " with the dog" : ""));
        // Cleared on every pass, so only the case marked with the dog runs with one.
        m_player->m_petDog = nullptr;
        if (c.dog)
            WithDog();
        VehicleInfo info = Info(c.name);
        SequenceProbe s(&info);
        // Four pieces, so the fourth landing is the last one.
        s.m_components.resize(4);
        std::vector<int> flags;
        for (int landed = 1; landed <= 4; ++landed)
        {
            s.m_landedCount = landed;
            // The flags are read after BumpScreen, the same call a real landing goes through.
            s.BumpScreen(_Vector2<float>(0.0f, 1.0f));
            flags.push_back(s.GetTovloRenderFlags());
        }
        EXPECT_EQ(flags, c.flags);
    }
}

// Checks that a bump starts at 16 along the unit vector of the flight and loses a sixth of that on
// each update.
TEST_F(VehicleSequenceTest, ABumpOfSixteenPointsAlongTheFlightAndIsGoneAfterSixUpdates)
{
    SequenceProbe s(nullptr);
    // Held as the current sequence so the level's shake follows the bump; cleared at the end
    // because s lives only in this test.
    game_work.pVehiclePickup = &s;
    struct Case
    {
        _Vector2<float> flight;
        _Vector2<float> unit;
    } const cases[] = {{{0.0f, -300.0f}, {0.0f, -1.0f}}, {{200.0f, 0.0f}, {1.0f, 0.0f}}};
    for (const Case& c : cases)
    {
        s.BumpScreen(c.flight);
        // 16 less 2.6667 per update: 13.333, 10.667, 8, 5.333, 2.667, and 0 after six.
        const float sizes[] = {13.333333f, 10.666667f, 8.0f, 5.333333f, 2.666667f, 0.0f};
        for (float size : sizes)
        {
            s.BumpUpdate();
            EXPECT_NEAR(s.GetBumpOffset().x, c.unit.x * size, 1e-3f);
            EXPECT_NEAR(s.GetBumpOffset().y, c.unit.y * size, 1e-3f);
            // The level's shake carries it while the sequence is held.
            EXPECT_NEAR(m_level.ShakeOffset().y, c.unit.y * size, 1e-3f);
        }
    }
    game_work.pVehiclePickup = nullptr;
}

// From the cases, with a width of 100: values from -150 to 150 stay as they are. Above 150, 301 is
// taken off (160 gives -141), and below -150, 301 is added (-170 gives 131).
TEST_F(VehicleSequenceTest, StreakScrollsWrapWithinOneAndAHalfWidths)
{
    struct Case
    {
        float x;
        float wrapped;
    } const cases[] = {{150.0f, 150.0f}, {-150.0f, -150.0f}, {151.0f, -150.0f}, {160.0f, -141.0f},
                       {-151.0f, 150.0f}, {-170.0f, 131.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(VehiclePickupSequence::WrapStreak(c.x, 100.0f), c.wrapped) << c.x;
}

// Draws the sequence in each phase and checks which textures appear, where and how large. Pieces,
// icons and bars that have no texture are left out.
TEST_F(VehicleSequenceTest, EachPhaseDrawsItsShareAndMissingTexturesAreLeftOut)
{
    VehicleInfo info = Info("Mech");
    // The build offset added to the vehicle's own pieces when they are drawn.
    info.componentsOffset = _Vector2<float>(3.0f, -4.0f);
    Ride(&info);
    SequenceProbe s(&info);
    // Half-way through the opening: the bar and the streaks at half height, three of each.
    s.m_phaseTimer = 0.05f;
    std::vector<SeqDrawn> drawn = DrawOnce(s);
    std::vector<Ombrel::QuadDrawingCache> bar = Of(drawn, m_bar);
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_FLOAT_EQ(bar[0].scale.x, 480.0f);
    EXPECT_FLOAT_EQ(bar[0].scale.y, 20.0f);
    EXPECT_FLOAT_EQ(bar[0].trans.y, -64.0f);
    std::vector<Ombrel::QuadDrawingCache> streaks = Of(drawn, m_streak1);
    ASSERT_EQ(streaks.size(), 3u);
    EXPECT_FLOAT_EQ(streaks[1].trans.x, 100.0f);
    // The streaks are spaced 100 apart from 0. The third, at 200, is past 150 and wraps to 200 -
    // 301 = -101.
    EXPECT_FLOAT_EQ(streaks[2].trans.x, -101.0f) << "the third wraps past 150";
    EXPECT_EQ(streaks[0].r, 1);
    EXPECT_EQ(streaks[0].b, 3);
    EXPECT_EQ(Of(drawn, m_streak2).size(), 3u);
    // The icon is not drawn during the opening.
    EXPECT_TRUE(Of(drawn, m_icon).empty());

    // Into the second phase, where the bar is at full height and the icon appears.
    RunPhase(s);
    drawn = DrawOnce(s);
    ASSERT_EQ(Of(drawn, m_bar).size(), 1u);
    EXPECT_FLOAT_EQ(Of(drawn, m_bar)[0].scale.y, 40.0f);
    std::vector<Ombrel::QuadDrawingCache> icon = Of(drawn, m_icon);
    ASSERT_EQ(icon.size(), 1u);
    // A 48-wide icon is drawn 60 right of its position.
    EXPECT_FLOAT_EQ(icon[0].trans.x, s.m_iconX + 60.0f);
    // Drawn at the texture's own width of 48.
    EXPECT_FLOAT_EQ(icon[0].scale.x, 48.0f);
    // No pieces are drawn before they start flying.
    EXPECT_TRUE(Of(drawn, m_pieces[0]).empty());

    // Flying: the pieces first, at their positions plus the level's vertical offset and the
    // vehicle's build offset; a dog's piece after the others and without the build offset.
    RunPhase(s);
    // The horizontal -500 never shows up in piece positions; only the vertical 7 is added.
    m_level.SetOffset(_Vector2<float>(-500.0f, 7.0f));
    // An in-front piece is drawn after the others and without the build offset: the order becomes
    // 1, 2, 0.
    s.m_components[0].m_inFront = true;
    drawn = DrawOnce(s);
    ASSERT_GE(drawn.size(), 3u);
    const Ombrel::Texture* order[] = {m_pieces[1].GetPtr(), m_pieces[2].GetPtr(), m_pieces[0].GetPtr()};
    for (size_t k = 0; k < 3; ++k)
    {
        EXPECT_EQ(drawn[k].texture, order[k]) << k;
        std::vector<Ombrel::QuadDrawingCache> piece = Of(drawn, m_pieces[k]);
        ASSERT_EQ(piece.size(), 1u) << k;
        // Piece 0 is the in-front piece, so it gets no build offset; pieces 1 and 2 get (3, -4).
        const _Vector2<float> build = k == 0 ? _Vector2<float>(0.0f, 0.0f) : _Vector2<float>(3.0f, -4.0f);
        EXPECT_FLOAT_EQ(piece[0].trans.x, s.m_components[k].m_position.x + build.x);
        EXPECT_FLOAT_EQ(piece[0].trans.y, s.m_components[k].m_position.y + 7.0f + build.y);
        // The scale is the texture's width: 10, 20 and 30.
        EXPECT_FLOAT_EQ(piece[0].scale.x, 10.0f * (k + 1));
    }
    // First in front: last to first. A piece or icon that did not load is left out.
    s.m_components[0].m_inFront = false;
    // First in front reverses the order. Piece 1, with no texture, is skipped, leaving 2, then 0.
    s.m_firstInFront = true;
    s.m_components[1].m_texture = nullptr;
    s.m_iconTexture = nullptr;
    drawn = DrawOnce(s);
    EXPECT_EQ(drawn[0].texture, m_pieces[2].GetPtr());
    EXPECT_EQ(drawn[1].texture, m_pieces[0].GetPtr());
    EXPECT_TRUE(Of(drawn, m_icon).empty());
    // The bar is still drawn when the icon has no texture.
    EXPECT_EQ(Of(drawn, m_bar).size(), 1u);

    // Once all have landed the pieces go and the flash turns 6 degrees a drawing.
    while (s.m_phase == VehiclePickupSequence::PHASE_PIECES_FLYING)
        s.Update();
    drawn = DrawOnce(s);
    EXPECT_TRUE(Of(drawn, m_pieces[0]).empty());
    // A second draw after DrawOnce turns the flash another 6 degrees.
    s.Draw();
    // Begin leaves the batch holding only the quads of the next draw.
    game_work.pBatch->Begin();
    s.Draw();
    const List<QuadBatchEntry*>& flash = game_work.pBatch->Quads(0);
    ASSERT_EQ(flash.size(), 1u);
    // A third draw: three turns of -6 make -18.
    EXPECT_FLOAT_EQ((*flash.Begin())->rotation, -18.0f);

    // Without a bar nothing at all is drawn.
    VehicleInfo barless = Info("Mech");
    // With no bar path, nothing at all is drawn, even in the second phase.
    barless.sequenceBarPath[0] = '\0';
    SequenceProbe hidden(&barless);
    RunPhase(hidden);
    EXPECT_TRUE(DrawOnce(hidden).empty());
}

// Saves a sequence one update into the flying phase, checks fields at fixed byte offsets, then
// restores it into a sequence of another vehicle.
TEST_F(VehicleSequenceTest, TheRecordIs388BytesACountAnd56PerPieceAndRestoresTheSequence)
{
    VehicleInfo info = Info("Mech", "MECH<n>SUIT");
    Ride(&info);
    SequenceProbe s(&info);
    RunPhase(s);
    RunPhase(s);
    // One update into flying: the first piece's timer is 1/60 and nothing has landed.
    s.Update();
    // Set after the update so the saved piece carries these values.
    s.m_components[0].m_u0 = 0.25f;
    s.m_components[2].m_inFront = true;
    const std::vector<u8> bytes = Save(s);
    // 388 for the sequence's fields, 4 for the piece count and 56 for each of three pieces: 560
    // bytes.
    ASSERT_EQ(bytes.size(), 388u + 4u + 3u * 56u);
    // Copies four bytes into a float in the machine's own byte order, the order in which Save
    // wrote them.
    auto f32 = [&bytes](size_t at) {
        float v;
        std::memcpy(&v, &bytes[at], 4);
        return v;
    };
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[4], 7);
    EXPECT_EQ(bytes[8], 3);
    EXPECT_FLOAT_EQ(f32(12), s.m_phaseTimer);
    // The folder name at 16, with 64 bytes for it; the 64-byte fill below ends at 79.
    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[16]), "seqmech");
    EXPECT_EQ(bytes[80], 3) << "blue, green, red, alpha";
    EXPECT_EQ(bytes[82], 1);
    // The banner at 112 holds the text after the tag became a line break; 128 bytes are kept for
    // it.
    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[112]), "MECH\nSUIT");
    // The vehicle name at 240, also 128 bytes.
    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[240]), "Mech");
    // The bar's y at 384, the last field before the count.
    EXPECT_FLOAT_EQ(f32(384), -64.0f);
    EXPECT_EQ(bytes[388], 3);
    // Pieces start at 392, each 56 bytes long.
    const size_t piece0 = 392;
    // The texture slot is written as zero; textures are found again by number on load.
    EXPECT_EQ(f32(piece0), 0.0f) << "the texture slot";
    EXPECT_FLOAT_EQ(f32(piece0 + 4), s.m_components[0].m_start.x);
    // Piece 0's flight timer after one update.
    EXPECT_FLOAT_EQ(f32(piece0 + 32), SEQ_DT);
    EXPECT_FLOAT_EQ(f32(piece0 + 40), 0.0f) << "the texture range is saved whole";
    EXPECT_FLOAT_EQ(f32(piece0 + 44), 1.0f);
    // Piece 2's in-front flag, the byte at 36 in its record.
    EXPECT_EQ(bytes[piece0 + 2 * 56 + 36], 1);

    // Restored over a fresh sequence of another vehicle: every field, and the textures of
    // the ordinary pieces by their own numbering.
    VehicleInfo other = Info("Bird");
    // A bird sequence with its own name and pieces; the load must replace all of them.
    SequenceProbe back(&other);
    ASSERT_TRUE(Load(back, bytes));
    // Saving the restored sequence gives the same bytes back.
    EXPECT_EQ(Save(back), bytes);
    EXPECT_STREQ(back.m_vehicleName, "Mech");
    EXPECT_EQ(back.m_phase, 3);
    ASSERT_EQ(back.m_components.size(), 3u);
    EXPECT_EQ(back.m_components[0].m_texture.GetPtr(), m_pieces[0].GetPtr());
    EXPECT_EQ(back.m_components[1].m_texture.GetPtr(), m_pieces[1].GetPtr());
    // Piece 2 was saved as in front, so the load gives it no texture of its own.
    EXPECT_FALSE(back.m_components[2].m_texture) << "a dog's piece gets its texture from its vehicle's sequence";
    back.m_banner->Update();
    EXPECT_EQ(back.m_banner->GetNumberOfLines(), 2);
    // Nothing had landed when the record was saved.
    EXPECT_EQ(back.m_landedCount, 0);
}

// Saves after two of the three landings and checks that the restored sequence counts them again
// and still seats the rider when the third lands.
TEST_F(VehicleSequenceTest, ARestoreAfterALandingStillSeatsTheRiderAtTheLastOne)
{
    VehicleInfo info = Info("Mech");
    Ride(&info);
    SequenceProbe s(&info);
    RunPhase(s);
    RunPhase(s);
    while (s.m_landedCount < 2)
        s.Update();
    const std::vector<u8> bytes = Save(s);
    // The rider is not yet seated after two landings, so this is the position to seat from.
    const _Vector2<float> before = m_player->GetPosition();

    SequenceProbe back(&info);
    ASSERT_TRUE(Load(back, bytes));
    // The landed count is not read from the record but counted again from the pieces.
    EXPECT_EQ(back.m_landedCount, 2) << "the landed pieces counted again";
    EXPECT_TRUE(back.IsDrawingComponents());
    while (back.m_phase == VehiclePickupSequence::PHASE_PIECES_FLYING)
        back.Update();
    EXPECT_EQ(back.m_landedCount, 3);
    EXPECT_FALSE(back.IsDrawingComponents());
    // Seated once by the restored sequence: the vehicle's offset of (10, 20) taken off.
    EXPECT_FLOAT_EQ(m_player->GetPosition().x, before.x - 10.0f);
    EXPECT_FLOAT_EQ(m_player->GetPosition().y, before.y - 20.0f);
}

// Feeds records that are cut short, too long in pieces, or hold an unknown phase, and checks that
// each load fails and leaves the sequence as it was. Texts without terminators are then cut one
// byte short.
TEST_F(VehicleSequenceTest, ADamagedRecordFailsAndChangesNothingAndUnendedTextsAreEnded)
{
    VehicleInfo info = Info("Mech");
    SequenceProbe s(&info);
    const std::vector<u8> bytes = Save(s);
    // 560 bytes, as in the layout test.
    ASSERT_EQ(bytes.size(), 388u + 4u + 3u * 56u);

    // The first size bytes of the saved record.
    auto cut = [&bytes](size_t size) { return std::vector<u8>(bytes.begin(), bytes.begin() + size); };
    std::vector<u8> unknownPhase = bytes;
    // The phase byte at offset 8 is set to a value the sequence does not know.
    unknownPhase[8] = 6;
    // 33 whole piece records: more than a sequence ever has.
    std::vector<u8> tooMany = cut(392);
    tooMany[388] = 33;
    for (int k = 0; k < 33; ++k)
        tooMany.insert(tooMany.end(), bytes.begin() + 392, bytes.begin() + 392 + 56);
    struct Case
    {
        const char* what;
        std::vector<u8> data;
    } const cases[] = {
        {"empty", cut(0)},
        {"inside the record", cut(387)},
        {"without the count", cut(388)},
        {"inside a piece", cut(388 + 4 + 55)},
        {"inside the last piece", cut(bytes.size() - 1)},
        {"33 pieces", tooMany},
        {"an unknown phase", unknownPhase},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        VehicleInfo other = Info("Bird");
        SequenceProbe back(&other);
        // Preset values that no saved record holds, so any field a failed load writes shows up.
        back.m_phase = 2;
        back.m_landedCount = 1;
        // Each case has to fail as a whole, leaving phase, name, pieces and landed count
        // untouched.
        EXPECT_FALSE(Load(back, c.data));
        EXPECT_EQ(back.m_phase, 2);
        EXPECT_STREQ(back.m_vehicleName, "Bird");
        EXPECT_EQ(back.m_components.size(), 3u);
        EXPECT_EQ(back.m_landedCount, 1);
    }

    // Texts that fill their fields without a terminator end one byte early.
    std::vector<u8> unended = bytes;
    // The folder field, 16 to 79, filled completely with no terminator.
    std::memset(&unended[16], 'd', 64);
    std::memset(&unended[112], 'b', 128);
    std::memset(&unended[240], 'n', 128);
    SequenceProbe back(&info);
    ASSERT_TRUE(Load(back, unended));
    // Each text is ended at the last byte of its field: 63 of 64, and 127 of 128 below.
    EXPECT_EQ(std::strlen(back.m_componentsDir), 63u);
    EXPECT_EQ(std::strlen(back.m_bannerText), 127u);
    EXPECT_EQ(std::strlen(back.m_vehicleName), 127u);
    // No folder of that name exists, so the restored piece has no texture.
    EXPECT_TRUE(back.m_components[0].m_texture == nullptr) << "no such folder";
}

// With the dog, the mech's order is its own pieces 1 and 2, the dog's two, then its own last
// piece. The dog's pieces are marked in front.
TEST_F(VehicleSequenceTest, TheMechFliesTheDogsPiecesBeforeItsLastOntoTheDogsRocketMount)
{
    VehicleInfo info = Info("Mech");
    {
        // Without a dog, only its own three pieces.
        MechSequenceProbe alone(&info);
        ASSERT_EQ(alone.m_components.size(), 3u);
    }
    WithDog();
    m_dog->SetPosition(_Vector2<float>(-200.0f, -100.0f));
    MechSequenceProbe s(&info);
    const Ombrel::Texture* order[] = {m_pieces[0].GetPtr(), m_pieces[1].GetPtr(), m_petPieces[0].GetPtr(),
                                      m_petPieces[1].GetPtr(), m_pieces[2].GetPtr()};
    ASSERT_EQ(s.m_components.size(), 5u);
    for (size_t k = 0; k < 5; ++k)
    {
        EXPECT_EQ(s.m_components[k].m_texture.GetPtr(), order[k]) << k;
        EXPECT_EQ(s.m_components[k].m_inFront, k == 2 || k == 3) << k;
    }

    // Without a mount for the dog's frame a dog piece lands on the player.
    EXPECT_FLOAT_EQ(s.GetDestinationPos(2).x, -150.0f);
    // The offset comes through the angle tables, even unturned.
    const RobotDogTest::MountEntry mount(RobotDog::sMechRocketXmlData, SpriteTest::Folder() + "/base",
                                         RobotDog::m_sprite.GetSpriteFrame(), "3, 4", 30.0f);
    // The level's offset is added to the dog's position, horizontal part included.
    m_level.SetOffset(_Vector2<float>(100.0f, 5.0f));
    const _Vector2<float> at = s.GetDestinationPos(3);
    // -200 + 3 + 100 = -97, and -100 + 4 + 5 = -91.
    EXPECT_NEAR(at.x, -200.0f + 3.0f + 100.0f, 0.01f);
    EXPECT_NEAR(at.y, -100.0f + 4.0f + 5.0f, 0.01f);
    // The piece turns by the mount's angle with its sign flipped.
    EXPECT_FLOAT_EQ(s.m_components[3].m_rotation, -30.0f);
    EXPECT_FLOAT_EQ(s.GetDestinationPos(1).x, -150.0f) << "the vehicle's own pieces land on the player";
    EXPECT_FLOAT_EQ(s.m_components[1].m_rotation, 0.0f);

    // Restored, the dog's pieces get their own numbered textures again.
    const std::vector<u8> bytes = Save(s);
    MechSequenceProbe back(&info);
    ASSERT_TRUE(Load(back, bytes));
    for (size_t k = 0; k < 5; ++k)
        EXPECT_EQ(back.m_components[k].m_texture.GetPtr(), order[k]) << k;
}

// The gravity suit uses the same order as the mech, but its dog pieces head for the fin mount. A
// folder with only dog pieces gives those pieces alone.
TEST_F(VehicleSequenceTest, TheGravitySuitFliesTheDogsPiecesOntoTheDogsFinAndWithoutPiecesOfItsOwnOnlyThem)
{
    VehicleInfo info = Info("Gravity Suit");
    WithDog();
    m_dog->SetPosition(_Vector2<float>(-200.0f, -100.0f));
    GravitySequenceProbe s(&info);
    const Ombrel::Texture* order[] = {m_pieces[0].GetPtr(), m_pieces[1].GetPtr(), m_petPieces[0].GetPtr(),
                                      m_petPieces[1].GetPtr(), m_pieces[2].GetPtr()};
    ASSERT_EQ(s.m_components.size(), 5u);
    for (size_t k = 0; k < 5; ++k)
        EXPECT_EQ(s.m_components[k].m_texture.GetPtr(), order[k]) << k;

    // The rocket mount is the mech's; the fin mount places the suit's dog pieces.
    const std::string root = SpriteTest::Folder() + "/base";
    const u32 frame = RobotDog::m_sprite.GetSpriteFrame();
    // A rocket mount for the same frame is also registered; the destinations below still follow
    // the fin mount.
    const RobotDogTest::MountEntry rocket(RobotDog::sMechRocketXmlData, root, frame, "50, 60", 0.0f);
    m_level.SetOffset(_Vector2<float>(100.0f, 5.0f));
    {
        // A fin entry for the next frame only. Inside this block the current frame has no fin
        // mount, and the entry goes away when the block ends.
        const RobotDogTest::MountEntry noFin(RobotDog::sFinXmlData, root, frame + 1, "-3, 7", -20.0f);
        EXPECT_FLOAT_EQ(s.GetDestinationPos(2).x, -150.0f) << "no fin mount for the frame: the player";
        EXPECT_FLOAT_EQ(s.m_components[2].m_rotation, 0.0f);
    }
    // Fin offset (-3, 7) at -20 degrees: x -200 - 3 + 100 = -103, y -100 + 7 + 5 = -88, and the
    // piece turns by +20.
    const RobotDogTest::MountEntry fin(RobotDog::sFinXmlData, root, frame, "-3, 7", -20.0f);
    const _Vector2<float> at = s.GetDestinationPos(3);
    // At the angle tables' resolution.
    EXPECT_NEAR(at.x, -200.0f - 3.0f + 100.0f, 0.05f);
    EXPECT_NEAR(at.y, -100.0f + 7.0f + 5.0f, 0.05f);
    EXPECT_FLOAT_EQ(s.m_components[3].m_rotation, 20.0f);
    EXPECT_FLOAT_EQ(s.m_components[3].m_u1, 1.0f) << "the whole texture";
    EXPECT_FLOAT_EQ(s.m_components[3].m_v1, 1.0f);
    // Piece 4 is the suit's own last piece, so it lands on the player.
    EXPECT_FLOAT_EQ(s.GetDestinationPos(4).x, -150.0f);

    // A folder with the dog's pieces and none of the vehicle's own: the dog's, in their order,
    // for the mech's sequence and the suit's alike.
    const char* const dogOnlyDir = "textures/Characters/Vehicles/Components/seqpetonly/";
    const Ombrel::Texture2DPtr alone[] = {Piece(dogOnlyDir, "PetComponent", 1, 5, 5),
                                          Piece(dogOnlyDir, "PetComponent", 2, 6, 6),
                                          Piece(dogOnlyDir, "PetComponent", 3, 4, 4)};
    // Changes only the record, so only sequences built after this line see the new folder.
    std::snprintf(info.componentsDir, sizeof info.componentsDir, "seqpetonly");
    // A generic lambda taking a const reference, so each temporary sequence below can be passed in
    // and checked before it is destroyed.
    auto inOrder = [&alone](const auto& dogOnly) {
        ASSERT_EQ(dogOnly.m_components.size(), 3u);
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(dogOnly.m_components[k].m_texture.GetPtr(), alone[k].GetPtr()) << k;
    };
    inOrder(GravitySequenceProbe(&info));
    // The gravity suit's record is built here as a mech sequence, with the same dog-only result.
    inOrder(MechSequenceProbe(&info));
}

// The bird alternates the dog's pieces with its own, starting with the dog's. The dog's pieces
// land by the dog, and when the dog has gone they land on the player.
TEST_F(VehicleSequenceTest, TheBirdInterleavesTheDogsPiecesWithItsOwnAndFliesThemNextToTheDog)
{
    // A folder of one ordinary piece and two of the dog's as well as the three-piece one.
    const char* const oneDir = "textures/Characters/Vehicles/Components/seqbirdone/";
    const Ombrel::Texture2DPtr one = Piece(oneDir, "Component", 1, 12, 12);
    const Ombrel::Texture2DPtr onePet[] = {Piece(oneDir, "PetComponent", 1, 5, 5), Piece(oneDir, "PetComponent", 2, 6, 6)};
    VehicleInfo info = Info("Bird");
    VehicleInfo oneInfo = Info("Bird");
    // A folder with one ordinary piece and two dog pieces: dog, own, dog.
    std::snprintf(oneInfo.componentsDir, sizeof oneInfo.componentsDir, "seqbirdone");
    {
        // Without a dog, only its own three, none in front.
        BirdSequenceProbe alone(&info);
        ASSERT_EQ(alone.m_components.size(), 3u);
        for (const auto& piece : alone.m_components)
            EXPECT_FALSE(piece.m_inFront);
    }
    WithDog();
    const struct
    {
        VehicleInfo* info;
        std::vector<const Ombrel::Texture*> order;
        std::vector<bool> dogs;
    } cases[] = {
        {&info,
         {m_petPieces[0].GetPtr(), m_pieces[0].GetPtr(), m_petPieces[1].GetPtr(), m_pieces[1].GetPtr(),
          m_pieces[2].GetPtr()},
         {true, false, true, false, false}},
        {&oneInfo, {onePet[0].GetPtr(), one.GetPtr(), onePet[1].GetPtr()}, {true, false, true}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.order.size());
        BirdSequenceProbe s(c.info);
        ASSERT_EQ(s.m_components.size(), c.order.size());
        for (size_t k = 0; k < c.order.size(); ++k)
        {
            EXPECT_EQ(s.m_components[k].m_texture.GetPtr(), c.order[k]) << k;
            EXPECT_EQ(s.m_components[k].m_inFront, c.dogs[k]) << k;
        }
    }

    // The dog's pieces land at the dog + (1, -13) in level terms, unturned; the bird's own on
    // the player; without the dog at the launch, on the player too.
    m_dog->SetPosition(_Vector2<float>(-200.0f, -100.0f));
    m_level.SetOffset(_Vector2<float>(100.0f, 5.0f));
    BirdSequenceProbe s(&info);
    const _Vector2<float> at = s.GetDestinationPos(2);
    EXPECT_FLOAT_EQ(at.x, -200.0f + 1.0f + 100.0f);
    EXPECT_FLOAT_EQ(at.y, -100.0f - 13.0f + 5.0f);
    EXPECT_FLOAT_EQ(s.m_components[2].m_rotation, 0.0f);
    EXPECT_FLOAT_EQ(s.GetDestinationPos(1).x, -150.0f);

    // Restored, the dog's pieces get their own numbered textures again.
    const std::vector<u8> bytes = Save(s);
    BirdSequenceProbe back(&info);
    ASSERT_TRUE(Load(back, bytes));
    ASSERT_EQ(back.m_components.size(), 5u);
    EXPECT_EQ(back.m_components[0].m_texture.GetPtr(), m_petPieces[0].GetPtr());
    EXPECT_EQ(back.m_components[2].m_texture.GetPtr(), m_petPieces[1].GetPtr());
    EXPECT_EQ(back.m_components[3].m_texture.GetPtr(), m_pieces[1].GetPtr());

    // Without the dog, the dog's first piece heads for the player instead.
    m_player->m_petDog = nullptr;
    EXPECT_FLOAT_EQ(s.GetDestinationPos(0).x, -150.0f);
    // The factory picks the bird class from the name.
    std::unique_ptr<VehiclePickupSequence> made(CreateVehiclePickupSequence(&info));
    EXPECT_NE(dynamic_cast<BirdPickupSequence*>(made.get()), nullptr);
}

// The motorbike adds a sidecar as its last piece, in front, whether or not the dog is there; an
// empty folder still gives the sidecar.
TEST_F(VehicleSequenceTest, TheMotorbikeFliesTheSidecarLastToBesideItsOwnLandingWithOrWithoutTheDog)
{
    const char* const sidecarName = "textures/Characters/Vehicles/Components/seqmech/ComponentSidecar.tex";
    // The file is written under the lowercase path and the texture registered under the mixed-case
    // name.
    SpriteTest::WriteAsset("textures/characters/vehicles/components/seqmech/componentsidecar.tex", "piece");
    const Ombrel::Texture2DPtr sidecar = SpriteTest::RegisterTexture(sidecarName, 20, 12);
    VehicleInfo info = Info("Roz Ari Red");
    {
        // Without a dog, only the three ordinary pieces, none in front.
        HogSequenceProbe alone(&info);
        ASSERT_EQ(alone.m_components.size(), 3u);
        for (const auto& piece : alone.m_components)
            EXPECT_FALSE(piece.m_inFront);
    }
    WithDog();
    HogSequenceProbe s(&info);
    const Ombrel::Texture* order[] = {m_pieces[0].GetPtr(), m_pieces[1].GetPtr(), m_pieces[2].GetPtr(),
                                      sidecar.GetPtr()};
    ASSERT_EQ(s.m_components.size(), 4u);
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ(s.m_components[k].m_texture.GetPtr(), order[k]) << k;
        EXPECT_EQ(s.m_components[k].m_inFront, k == 3) << k;
    }

    // The bike's pieces land on the player less the head offset; the sidecar 12 back and 22
    // down from there, whether or not the dog is still there.
    m_player->SetPosition(_Vector2<float>(-140.0f, -110.0f));
    m_level.SetOffset(_Vector2<float>(100.0f, 5.0f));
    const _Vector2<float> bike = s.GetDestinationPos(0);
    for (bool dog : {true, false})
    {
        SCOPED_TRACE(dog);
        m_player->m_petDog = dog ? m_dog.get() : nullptr;
        const _Vector2<float> at = s.GetDestinationPos(3);
        // The sidecar lands 12 to the left of and 22 above the bike's landing, with or without the
        // dog.
        EXPECT_FLOAT_EQ(at.x, bike.x - 12.0f);
        EXPECT_FLOAT_EQ(at.y, bike.y - 22.0f);
        EXPECT_FLOAT_EQ(s.m_components[3].m_rotation, 0.0f);
    }
    m_player->m_petDog = m_dog.get();
    // The bike's last ordinary piece lands where its first did.
    EXPECT_FLOAT_EQ(s.GetDestinationPos(2).x, bike.x);

    // Restored, the sidecar gets its texture again.
    const std::vector<u8> bytes = Save(s);
    HogSequenceProbe back(&info);
    ASSERT_TRUE(Load(back, bytes));
    ASSERT_EQ(back.m_components.size(), 4u);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(back.m_components[k].m_texture.GetPtr(), order[k]) << k;

    // A folder without pieces of the bike still gets the sidecar.
    VehicleInfo bare = Info("Roz Ari Red");
    // A folder with no pieces written.
    std::snprintf(bare.componentsDir, sizeof bare.componentsDir, "seqempty");
    HogSequenceProbe empty(&bare);
    // With the dog attached, the sidecar alone is built, in front.
    ASSERT_EQ(empty.m_components.size(), 1u);
    EXPECT_TRUE(empty.m_components[0].m_inFront);
}

// Builds a sequence for each name and checks its class. The gravity suit's sequence also counts as
// a mech sequence, and "Gravity" on its own matches neither.
TEST_F(VehicleSequenceTest, TheSequenceClassFollowsTheVehiclesNameWhateverItsCase)
{
    // Matched by the name's hash, as the vehicle itself is: the case does not matter.
    struct Case
    {
        const char* name;
        bool mech, gravity;
    } const cases[] = {{"Mech", true, false},  {"mech", true, false},          {"Bird", false, false},
                       {"Dragon", false, false}, {"Submarine", false, false}, {"Gravity Suit", true, true},
                       {"gravity suit", true, true}, {"GRAVITY SUIT", true, true}, {"Gravity", false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VehicleInfo info = Info(c.name);
        std::unique_ptr<VehiclePickupSequence> s(CreateVehiclePickupSequence(&info));
        EXPECT_EQ(dynamic_cast<MechPickupSequence*>(s.get()) != nullptr, c.mech);
        EXPECT_EQ(dynamic_cast<GravityPickupSequence*>(s.get()) != nullptr, c.gravity);
    }
    // With no record, the result is not a mech sequence.
    std::unique_ptr<VehiclePickupSequence> none(CreateVehiclePickupSequence(nullptr));
    EXPECT_EQ(dynamic_cast<MechPickupSequence*>(none.get()), nullptr);
}

// Holds a sequence and updates the task until the sequence ends. It then checks that the next task
// is 2 and that Exit drops the held sequence; without a sequence, the task asks for 2 at once.
TEST_F(VehicleSequenceTest, TaskSixRunsTheHeldSequenceToItsEndThenReturnsToTheRunAndDropsIt)
{
    VehicleInfo info = Info("Mech");
    TaskManager tasks;
    // The game's task manager and HUD are saved and put back at the end.
    TaskManager* savedTasks = game_work.pTaskManager;
    HUD* savedHud = game_work.pHud;
    game_work.pTaskManager = &tasks;
    // No HUD during this test.
    game_work.pHud = nullptr;
    // Held by game_work, which the task reads; Exit clears the pointer.
    SequenceProbe* s = new SequenceProbe(&info);
    game_work.pVehiclePickup = s;
    VehiclePickupTask* task = Singleton<VehiclePickupTask>::GetInstance();
    Game& game = *Game::GetInstance();
    int updates = 0;
    while (s->IsActive())
    {
        // While the sequence runs, the next task stays equal to the current one.
        EXPECT_EQ(tasks.GetNextTask(), tasks.GetTask()) << "no change while it runs";
        task->Update(game);
        ++updates;
        // Stops the test if the sequence never ends.
        ASSERT_LT(updates, 600);
    }
    // The phases at 1/60 s: 0.1 + 0.2 + (0.2 + 2 x 0.1333) + 0.2 + 0.1 s and a rounding each.
    EXPECT_GE(updates, 64);
    EXPECT_LE(updates, 69);
    EXPECT_EQ(tasks.GetNextTask(), 2);
    // After Exit the game holds no sequence.
    task->Exit(game);
    EXPECT_EQ(game_work.pVehiclePickup, nullptr);

    // Without a sequence the task goes straight back.
    TaskManager fresh;
    game_work.pTaskManager = &fresh;
    task->Update(game);
    EXPECT_EQ(fresh.GetNextTask(), 2);
    game_work.pTaskManager = savedTasks;
    game_work.pHud = savedHud;
}

namespace
{
    // Probe for the teleporter's sequence, which adds a helmet for the dog.
    typedef SeqProbe<TeleporterPickupSequence> TeleporterSequenceProbe;

    // The dog's helmet sheets, plain and golden, as the file layer finds them.
    Ombrel::Texture2DPtr SeqHelmet(bool gold)
    {
        // The golden sheet's name adds "Gold" before the extension.
        const std::string path =
            std::string("textures/Characters/RobotDog/Vehicles/teleportHelmet") + (gold ? "Gold" : "") + ".tex";
        std::string lower = path;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // As with the pieces, the file goes under the lowercase path and the texture under the
        // mixed-case one.
        SpriteTest::WriteAsset(lower, "helmet");
        return SpriteTest::RegisterTexture(path.c_str(), 64, 32);
    }
}

// With the dog, the teleporter's helmet goes before its last ordinary piece, in front. It lands on
// the dog's visor mount and is cut to the frame the table names.
TEST_F(VehicleSequenceTest, TheTeleporterFliesAHelmetBeforeItsLastPieceOntoTheDogsVisorCutToItsFrame)
{
    const Ombrel::Texture2DPtr helmet = SeqHelmet(false);
    VehicleInfo info = Info("Teleporter");
    {
        TeleporterSequenceProbe alone(&info);
        ASSERT_EQ(alone.m_components.size(), 3u);
    }
    WithDog();
    m_dog->SetPosition(_Vector2<float>(-200.0f, -100.0f));
    // The dog's turn, which both the mount's offset and the helmet's rotation follow.
    m_dog->m_rotation = 10.0f;
    TeleporterSequenceProbe s(&info);
    ASSERT_EQ(s.m_components.size(), 4u);
    const Ombrel::Texture* order[] = {m_pieces[0].GetPtr(), m_pieces[1].GetPtr(), helmet.GetPtr(), m_pieces[2].GetPtr()};
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ(s.m_components[k].m_texture.GetPtr(), order[k]) << k;
        EXPECT_EQ(s.m_components[k].m_inFront, k == 2) << k;
    }

    // Without a mount for the dog's frame the helmet lands on the player, whole.
    EXPECT_FLOAT_EQ(s.GetDestinationPos(2).x, -150.0f);
    EXPECT_FLOAT_EQ(s.m_components[2].m_u1, 1.0f);
    EXPECT_FLOAT_EQ(s.m_components[2].m_v1, 1.0f);

    struct Case
    {
        int frame;
        float u0, u1, v0, v1;
    } const cases[] = {{1, 0.25f, 0.5f, 0.5f, 1.0f}, {0, 0.0f, 0.25f, 0.0f, 0.5f}};
    // The level's offset is added to the destination, as for the other dog mounts.
    m_level.SetOffset(_Vector2<float>(100.0f, 5.0f));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frame);
        // The table's render frames count from 1.
        const RobotDogTest::MountEntry visor(RobotDog::sVisorXmlData, SpriteTest::Folder() + "/base",
                                             RobotDog::m_sprite.GetSpriteFrame(), "3, 4", 30.0f, c.frame + 1);
        const _Vector2<float> at = s.GetDestinationPos(2);
        // (3, 4) turned with the dog by 10 degrees.
        EXPECT_NEAR(at.x, -200.0f + 2.2598f + 100.0f, 0.02f);
        EXPECT_NEAR(at.y, -100.0f + 4.4601f + 5.0f, 0.02f);
        const VehiclePickupSequence::VEHICLE_COMPONENT& piece = s.m_components[2];
        // The dog's 10 degrees less the mount's 30.
        EXPECT_FLOAT_EQ(piece.m_rotation, 10.0f - 30.0f);
        EXPECT_FLOAT_EQ(piece.m_u0, c.u0);
        EXPECT_FLOAT_EQ(piece.m_u1, c.u1);
        EXPECT_FLOAT_EQ(piece.m_v0, c.v0);
        EXPECT_FLOAT_EQ(piece.m_v1, c.v1);
    }
    EXPECT_FLOAT_EQ(s.GetDestinationPos(1).x, -150.0f) << "the vehicle's own pieces land on the player";
    // The vehicle's own pieces keep the whole texture.
    EXPECT_FLOAT_EQ(s.m_components[1].m_u1, 1.0f);
}

// With the gold item on, the helmet comes from the golden sheet. A flag byte after the base record
// keeps the choice, so it survives the item being turned off.
TEST_F(VehicleSequenceTest, TheTeleportersGoldenFlagIsSavedAfterTheBaseAndChoosesTheRestoredHelmet)
{
    const Ombrel::Texture2DPtr plain = SeqHelmet(false), gold = SeqHelmet(true);
    VehicleInfo info = Info("Teleporter");
    std::snprintf(info.goldInventoryName, sizeof info.goldInventoryName, "seq_gold");
    WithDog();
    Ombrel::InventoryManager::GetInstance()->EnableItem("seq_gold");
    TeleporterSequenceProbe golden(&info);
    ASSERT_TRUE(golden.IsGolden());
    // The golden folder's single piece plus the helmet, which goes first.
    ASSERT_EQ(golden.m_components.size(), 2u) << "the golden folder has one piece, the helmet goes before it";
    EXPECT_EQ(golden.m_components[0].m_texture.GetPtr(), gold.GetPtr());
    const std::vector<u8> bytes = Save(golden);
    // 388 + 4 + 2 × 56 + 1 = 505 bytes: the base record, then the one flag byte.
    ASSERT_EQ(bytes.size(), VehiclePickupSequence::SAVE_RECORD_SIZE + 4 + 2 * VehiclePickupSequence::COMPONENT_RECORD_SIZE + 1);
    EXPECT_EQ(bytes.back(), 1) << "the flag follows the base's records";

    // Restored with the item gone, the snapshot's flag still chooses the golden helmet.
    Ombrel::InventoryManager::GetInstance()->DisableItem("seq_gold");
    // Built after the item is turned off, so the sequence starts out not golden.
    TeleporterSequenceProbe back(&info);
    EXPECT_FALSE(back.IsGolden());
    ASSERT_TRUE(Load(back, bytes));
    // The restored flag, not the inventory, decides that the sequence is golden.
    EXPECT_TRUE(back.IsGolden());
    // The in-front piece is the helmet; after the load it uses the golden sheet.
    for (const VehiclePickupSequence::VEHICLE_COMPONENT& piece : back.m_components)
        if (piece.m_inFront)
        {
            EXPECT_EQ(piece.m_texture.GetPtr(), gold.GetPtr());
        }

    // A snapshot cut before the flag does not restore.
    TeleporterSequenceProbe cut(&info);
    // One byte short, so the flag is not there: the load fails and the sequence stays plain.
    EXPECT_FALSE(Load(cut, bytes, bytes.size() - 1));
    EXPECT_FALSE(cut.IsGolden());
}

// With no ordinary pieces in the folder, the teleporter's helmet is the only piece, in front.
TEST_F(VehicleSequenceTest, AHelmetWithoutAnyOrdinaryPieceIsTheOnlyPiece)
{
    const Ombrel::Texture2DPtr helmet = SeqHelmet(false);
    VehicleInfo info = Info("Teleporter");
    std::snprintf(info.componentsDir, sizeof info.componentsDir, "seqnone");
    WithDog();
    TeleporterSequenceProbe s(&info);
    ASSERT_EQ(s.m_components.size(), 1u);
    EXPECT_EQ(s.m_components[0].m_texture.GetPtr(), helmet.GetPtr());
    EXPECT_TRUE(s.m_components[0].m_inFront);
}

// The teleporter starts its hum, effect 85, on an update whenever no voice is playing it. It holds
// back while a sequence is held, and the hum stops when the teleporter is destroyed.
TEST_F(VehicleSequenceTest, TheTeleportersHumStartsAgainWhenItsVoiceIsTakenButNotDuringAnAssembly)
{
    VehicleInfo info = Info("Teleporter");
    // Set on the record before the teleporter is built from it.
    info.boost = 3.0f;
    std::unique_ptr<VehicleTeleporter> t(new VehicleTeleporter(&info));
    Game& game = *Game::GetInstance();
    t->Update(game);
    // The first update starts the hum.
    EXPECT_EQ(SpriteTest::GameParts::TakeStartedEffects(), std::vector<int>{85});
    // Its voice went to another sound: the next frame hums again.
    t->Update(game);
    EXPECT_EQ(SpriteTest::GameParts::TakeStartedEffects(), std::vector<int>{85});

    SequenceProbe assembly(&info);
    // Held only for one update, then cleared.
    game_work.pVehiclePickup = &assembly;
    t->Update(game);
    game_work.pVehiclePickup = nullptr;
    // No hum starts while the sequence is held.
    EXPECT_TRUE(SpriteTest::GameParts::TakeStartedEffects().empty()) << "no hum while an assembly runs";

    // A running hum is not started twice, and the ride's end stops it.
    t->Update(game);
    t->Update(game);
    int hums = 0;
    for (int i = 0; i < GameSound::NUM_VOICES; ++i)
        hums += !game_work.pSound->GetVoice(i).free && game_work.pSound->GetVoice(i).effect == 85 ? 1 : 0;
    EXPECT_EQ(hums, 1);
    // Destroys the teleporter; after one sound update no voice plays 85.
    t.reset();
    game_work.pSound->Update();
    for (int i = 0; i < GameSound::NUM_VOICES; ++i)
        EXPECT_FALSE(!game_work.pSound->GetVoice(i).free && game_work.pSound->GetVoice(i).effect == 85) << i;
}
