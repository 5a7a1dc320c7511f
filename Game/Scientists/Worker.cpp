/*
 * Loads the scientists' shared art and tuning, and sets up, saves and restores each scientist.
 * LoadContent fills the class-wide sprite tables, fragment texture lists and textures, then walks
 * xml/WorkerInfo.xml. There each worker_file element appends behaviour rows and overwrites the
 * death, knock and menu tuning statics. Row returns the row chosen by currentBehaviourIdx, with a
 * built-in fallback. Init rolls depth, head, body and traits, points the per-actor sprites at the
 * shared tables and enters walk or run. SaveState and LoadState write a 72-byte record, then the
 * head and body sprite records, in that order.
 */
#include "Game/Scientists/Worker.h"

#include <cstdio>
#include <cstring>

#include "Game/Actors/ActorRecord.h"
#include "Game/App/GameWork.h"
#include "Game/App/MathHelper.h"
#include "Game/App/MersenneTwister.h"
#include "Game/App/Settings.h"
#include "Game/LevelGeneration/Level.h"
#include "Game/Progress/PerkSystemManager.h"
#include "Game/Screens/TitleMenu.h"
#include "Source/Display/Simple2DSystem.h"
#include "Source/File/File.h"
#include "Source/TinyXML/XmlDocument.h"
#include "Source/TinyXML/XmlText.h"

// Save files depend on this fixed layout; a field added to the record must keep the size or every
// saved record misreads.
static_assert(sizeof(Worker::WORKER_SAVE_INFO) == 72, "the scientist's record is 72 bytes");

Worker::CLOTHING_TYPE Worker::pBodyInfo[Worker::NUM_BODIES];
Worker::CLOTHING_TYPE Worker::pNude;
Worker::CLOTHING_TYPE Worker::pHeadInfo[Worker::NUM_HEADS];
std::vector<Ombrel::Texture2DPtr> Worker::pFragTextures[2];
Ombrel::Texture2DPtr Worker::pShadow;
Ombrel::Texture2DPtr Worker::pIce;
// Rows are appended in file order and never cleared by UnloadContent, so a second LoadContent adds
// them again.
std::vector<Worker::BEHAVIOUR_PROBABILITIES> Worker::behaviourProbabilities;
s32 Worker::currentBehaviourIdx = 0;

// The tuning stays zero unless a worker_file element sets it; only FetalFriction has a non-zero
// default.
float Worker::DeathBounce_MinX_Velocity = 0.0f;
float Worker::DeathBounce_MaxX_Velocity = 0.0f;
float Worker::DeathBounce_MinY_Velocity = 0.0f;
float Worker::DeathBounce_MaxY_Velocity = 0.0f;
float Worker::DeathBounce_Gravity = 0.0f;
float Worker::DeathBounce_Y_Friction = 0.0f;
float Worker::DeathBounce_Y_Dampening = 0.0f;
float Worker::DeathBounce_Min_Velocity = 0.0f;
float Worker::Death_X_Ground_Friction = 0.0f;
float Worker::minMenuWalkSpeed = 0.0f;
float Worker::maxMenuWalkSpeed = 0.0f;
float Worker::KnockDeath_Min_Velocity = 0.0f;
float Worker::KnockDeath_Max_Velocity = 0.0f;
float Worker::KnockDeath_Min_Angle = 0.0f;
float Worker::KnockDeath_Max_Angle = 0.0f;
float Worker::KnockDeath_Gravity = 0.0f;
float Worker::KnockDeath_Y_Friction = 0.0f;
float Worker::KnockDeath_Min_Spin = 0.0f;
float Worker::KnockDeath_Max_Spin = 0.0f;
s32 Worker::CowerWithMissilesProbability = 0;
float Worker::FetalFriction = 0.98f;

namespace
{
    // Indexed by bodyIdx; the tall body alone is drawn 3 units lower.
    const char* const workerBodyFilename[Worker::NUM_BODIES] = {
        "textures/Characters/workers/worker1Body.xml", "textures/Characters/workers/worker2Body.xml",
        "textures/Characters/workers/workerFatBody.xml", "textures/Characters/workers/workerTallBody.xml"};
    const char* const workerHeadFilename[Worker::NUM_HEADS] = {"textures/Characters/workers/worker1Head.xml",
                                                               "textures/Characters/workers/worker2Head.xml"};
    const char* const workerNudeFilename = "textures/Characters/workers/worker1BodyXRay.xml";
    // Indexed by the fragment set k in LoadContent.
    const char* const workerFragsDir[2] = {"worker1Frags", "worker2Frags"};
    const _Vector2<float> workerBodyOffset[Worker::NUM_BODIES] = {
        _Vector2<float>(0.0f, 0.0f), _Vector2<float>(0.0f, 0.0f), _Vector2<float>(0.0f, 0.0f),
        _Vector2<float>(0.0f, -3.0f)};
    const _Vector2<float> workerHeadOffset[Worker::NUM_HEADS] = {_Vector2<float>(0.0f, 11.0f),
                                                                 _Vector2<float>(0.0f, 11.0f)};

    // Every state reads the row in force: without a tuning file the scientists walk, take
    // fright and run on this row.
    const Worker::BEHAVIOUR_PROBABILITIES workerDefaultRow = {
        0,      // probabilityToStartRunning
        0.4f,   // minWalkSpeed
        0.9f,   // maxWalkSpeed
        2.0f,   // minRunSpeed
        3.0f,   // maxRunSpeed
        120.0f, // minDistanceFromTovloToAlert
        200.0f, // maxDistanceFromTovloToAlert
        0.0f,   // startDistance
        20,     // AlertFetalProbability
        50,     // AlertRunProbability
        15,     // RunningTripProbability
        30,     // RunningTripMinTime
        90,     // RunningTripMaxTime
        10,     // RunningFetalProbability
        40,     // RunningFetalMinTime
        120,    // RunningFetalMaxTime
    };

    const char* GetWorkerChar(TiXmlElement* element, const char* key)
    {
        return Ombrel::XmlChildText(element, key);
    }

    int WorkerInt(TiXmlElement* element, const char* key)
    {
        return Ombrel::TextToInt(GetWorkerChar(element, key));
    }

    float WorkerFloat(TiXmlElement* element, const char* key)
    {
        return Ombrel::TextToFloat(GetWorkerChar(element, key));
    }
}

Worker::Worker()
    : Actor(12), headIdx(0), bodyIdx(0), rotation(0.0f), velocity(0.0f, 0.0f), targetSpeed(0.0f),
      alertDistance(0.0f), clothTimer(0.0f), clothActive(false), isKilled(false), tripTimer(0.0f), fetalTimer(0.0f),
      stateTimer(0.0f), state(STATE_WALK), resumeState(STATE_RUN), enteredState(STATE_WALK), groundY(-120.0f),
      rotationSpeed(0.0f), depthAngle(0.0f), changesDepth(false), cowersAtMissiles(false), highFived(false),
      isBurning(false), isNude(false), wasNude(false), moneyTarget(0.0f, 0.0f)
{
    ClearCloth();
}

Worker::~Worker()
{
    Destroy();
}

void Worker::LoadContent()
{
    char path[128];
    for (int k = 0; k < 2; ++k)
    {
        pFragTextures[k].clear();
        // Reads frag1, frag2 and so on up to the first missing file, so a gap in the numbering
        // ends the list there.
        for (int n = 1;; ++n)
        {
            std::snprintf(path, sizeof path, "textures/Characters/workers/%s/frag%i.tex", workerFragsDir[k], n);
            if (!Ombrel::File::Exists(path, 0))
                break;
            pFragTextures[k].push_back(Ombrel::Simple2DSystem::LoadImage(path));
        }
    }
    // The X-ray body shares the first body's offset.
    pNude.offset = workerBodyOffset[0];
    pNude.sprite.Init(workerNudeFilename, 9);
    for (int i = 0; i < NUM_BODIES; ++i)
    {
        pBodyInfo[i].offset = workerBodyOffset[i];
        pBodyInfo[i].sprite.Init(workerBodyFilename[i], 9);
    }
    for (int i = 0; i < NUM_HEADS; ++i)
    {
        pHeadInfo[i].offset = workerHeadOffset[i];
        pHeadInfo[i].sprite.Init(workerHeadFilename[i], 9);
    }
    pShadow = Ombrel::Simple2DSystem::LoadImage("textures/effect_shadow.tex");
    pIce = Ombrel::Simple2DSystem::LoadImage("textures/powerups/IcySkin/iceBlockWorker.tex");

    Ombrel::XmlDocument* document = new Ombrel::XmlDocument("xml/WorkerInfo.xml");
    // On a failed load the tuning statics and rows keep their earlier values.
    if (document->LoadFile(TIXML_DEFAULT_ENCODING))
        LoadXML(document);
    delete document;

    // Said once: the game loads the content once.
    if (behaviourProbabilities.empty())
        std::fprintf(stderr, "scientists: no behaviour rows in xml/WorkerInfo.xml, using the built-in row\n");
}

void Worker::UnloadContent()
{
    // The fragment lists are emptied and the two textures released; the shared sprite data is
    // destroyed in place.
    for (CLOTHING_TYPE& body : pBodyInfo)
        body.sprite.Destroy();
    for (CLOTHING_TYPE& head : pHeadInfo)
        head.sprite.Destroy();
    pFragTextures[0].clear();
    pFragTextures[1].clear();
    pNude.sprite.Destroy();
    pShadow = nullptr;
    pIce = nullptr;
}

void Worker::LoadXML(TiXmlNode* node)
{
    if (!node)
        return;
    // Depth-first over the whole tree: every worker_file element is parsed wherever it sits. With
    // two of them, rows from both are kept and the later one's scalar keys win.
    if (node->Type() == TiXmlNode::TINYXML_ELEMENT && std::strcmp(node->Value(), "worker_file") == 0)
        ParseAttribs_ElementFile(node->ToElement());
    for (TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
        LoadXML(child);
}

void Worker::ParseAttribs_ElementFile(TiXmlElement* element)
{
    typedef BEHAVIOUR_PROBABILITIES Row;
    static const struct
    {
        const char* key;
        s32 Row::*value;
    } rowInts[] = {{"probabilityToStartRunning", &Row::probabilityToStartRunning},
                   {"AlertFetalProbability", &Row::AlertFetalProbability},
                   {"AlertRunProbability", &Row::AlertRunProbability},
                   {"RunningTripProbability", &Row::RunningTripProbability},
                   {"RunningTripMinTime", &Row::RunningTripMinTime},
                   {"RunningTripMaxTime", &Row::RunningTripMaxTime},
                   {"RunningFetalProbability", &Row::RunningFetalProbability},
                   {"RunningFetalMinTime", &Row::RunningFetalMinTime},
                   {"RunningFetalMaxTime", &Row::RunningFetalMaxTime}};
    static const struct
    {
        const char* key;
        float Row::*value;
    } rowFloats[] = {{"minWalkSpeed", &Row::minWalkSpeed},
                     {"maxWalkSpeed", &Row::maxWalkSpeed},
                     {"minRunSpeed", &Row::minRunSpeed},
                     {"maxRunSpeed", &Row::maxRunSpeed},
                     {"minDistanceFromTovloToAlert", &Row::minDistanceFromTovloToAlert},
                     {"maxDistanceFromTovloToAlert", &Row::maxDistanceFromTovloToAlert}};
    // Each BehaviourIdxAt lookup scans all rows, so their order in the file does not change the
    // choice.
    for (TiXmlElement* rowElement = element->FirstChildElement("BehaviourProbabilities"); rowElement;
         rowElement = rowElement->NextSiblingElement("BehaviourProbabilities"))
    {
        Row row;
        for (const auto& field : rowInts)
            row.*field.value = WorkerInt(rowElement, field.key);
        for (const auto& field : rowFloats)
            row.*field.value = WorkerFloat(rowElement, field.key);
        // The one key of a row that is an attribute.
        row.startDistance = Ombrel::TextToFloat(rowElement->Attribute("startDistance"));
        behaviourProbabilities.push_back(row);
    }

    static const struct
    {
        const char* key;
        float* value;
    } fileFloats[] = {{"spawnProbability", &Settings::SPAWN_WORKER},
                      {"DeathBounce_MinX_Velocity", &DeathBounce_MinX_Velocity},
                      {"DeathBounce_MaxX_Velocity", &DeathBounce_MaxX_Velocity},
                      {"DeathBounce_MinY_Velocity", &DeathBounce_MinY_Velocity},
                      {"DeathBounce_MaxY_Velocity", &DeathBounce_MaxY_Velocity},
                      {"DeathBounce_Gravity", &DeathBounce_Gravity},
                      {"DeathBounce_Y_Friction", &DeathBounce_Y_Friction},
                      {"DeathBounce_Y_Dampening", &DeathBounce_Y_Dampening},
                      {"DeathBounce_Min_Velocity", &DeathBounce_Min_Velocity},
                      {"Death_X_Ground_Friction", &Death_X_Ground_Friction},
                      {"minMenuWalkSpeed", &minMenuWalkSpeed},
                      {"maxMenuWalkSpeed", &maxMenuWalkSpeed},
                      {"KnockDeath_Min_Velocity", &KnockDeath_Min_Velocity},
                      {"KnockDeath_Max_Velocity", &KnockDeath_Max_Velocity},
                      {"KnockDeath_Min_Angle", &KnockDeath_Min_Angle},
                      {"KnockDeath_Max_Angle", &KnockDeath_Max_Angle},
                      {"KnockDeath_Gravity", &KnockDeath_Gravity},
                      {"KnockDeath_Y_Friction", &KnockDeath_Y_Friction},
                      {"KnockDeath_Min_Spin", &KnockDeath_Min_Spin},
                      {"KnockDeath_Max_Spin", &KnockDeath_Max_Spin}};
    // These keys are read from the worker_file element itself, not from a row.
    for (const auto& key : fileFloats)
        *key.value = WorkerFloat(element, key.key);
    CowerWithMissilesProbability = WorkerInt(element, "CowerWithMissilesProbability");
    const char* fetal = GetWorkerChar(element, "FetalFriction");
    // Unlike the other floats, an absent FetalFriction key keeps 0.98.
    FetalFriction = fetal ? Ombrel::TextToFloat(fetal) : 0.98f;
}

int Worker::BehaviourIdxAt(float distance)
{
    int idx = 0;
    // With starts 0, 500 and 1000: a distance of 700 gives row 1, 500 gives row 0 because the test
    // is strict, and 0 matches nothing and returns row 0.
    for (size_t i = 0; i < behaviourProbabilities.size(); ++i)
        if (behaviourProbabilities[i].startDistance < distance)
            idx = static_cast<int>(i);
    return idx;
}

const Worker::BEHAVIOUR_PROBABILITIES& Worker::Row()
{
    // An index outside the rows falls back to the first row, or to the built-in row when the file
    // gave none.
    if (currentBehaviourIdx < 0 || static_cast<size_t>(currentBehaviourIdx) >= behaviourProbabilities.size())
        return behaviourProbabilities.empty() ? workerDefaultRow : behaviourProbabilities[0];
    return behaviourProbabilities[currentBehaviourIdx];
}

void Worker::ClearCloth()
{
    for (int i = 0; i < NUM_CLOTH; ++i)
    {
        clothPos[i] = _Vector2<float>(0.0f, 0.0f);
        clothVelocity[i] = _Vector2<float>(0.0f, 0.0f);
        clothAngle[i] = 0.0f;
        clothSpin[i] = 0.0f;
        clothRotation[i] = 0.0f;
        clothTexture[i] = 0;
    }
}

void Worker::ShareSprites()
{
    // Each actor's sprites play over the shared sprite data, so LoadContent must run first and the
    // indexes must be set before this call.
    headSprite.Init(&pHeadInfo[headIdx].sprite);
    bodySprite.Init(&pBodyInfo[bodyIdx].sprite);
}

void Worker::Init(ActorTemplate*)
{
    // Depth 0 to 2 sets the floor at -120, -124 or -128 and the draw priority at 9 to 11.
    const int depth = static_cast<int>(mt.genrand_int31() % 3);
    m_position.y = -120.0f - 4.0f * static_cast<float>(depth);
    groundY = m_position.y;

    isBurning = false;
    clothTimer = 0.0f;
    clothActive = false;
    ClearCloth();

    rotation = 0.0f;
    tripTimer = 0.0f;
    fetalTimer = 0.0f;
    depthAngle = 0.0f;

    changesDepth = MathHelper::RandomProbability() < 60;
    headIdx = static_cast<s32>(mt.genrand_int31() % 2);
    // b runs from -2 to 3. -2 and -1 give body 0, 0 and 1 give body 1, and 2 and 3 give
    // themselves. Bodies 0 and 1 thus come up twice as often as 2 and 3.
    const long b = mt.genrand_int31() % 6 - 2;
    bodyIdx = b == 0 ? 1 : b < 0 ? 0 : static_cast<s32>(b);
    // This perk limits the scientist to the first two bodies.
    if (PerkSystemManager::GetInstance()->IsUsingPerk(PerkSystemManager::PERK_IDENTIFY_VEHICLES))
        bodyIdx = static_cast<s32>(mt.genrand_int31() % 2);

    ShareSprites();
    headSprite.SetDrawPriority(9 + depth);
    bodySprite.SetDrawPriority(9 + depth);

    cowersAtMissiles = MathHelper::RandomProbability() < CowerWithMissilesProbability;
    resumeState = STATE_RUN;

    // While the title menu has focus a new scientist always starts walking.
    const bool titleFocus = game_work.pTitleMenu && game_work.pTitleMenu->IsFocus();
    if (MathHelper::RandomProbability() <= Row().probabilityToStartRunning && !titleFocus)
    {
        state = enteredState = STATE_RUN;
        Run_Enter();
    }
    else
    {
        state = enteredState = STATE_WALK;
        Walk_Enter();
    }
}

void Worker::Destroy()
{
    headSprite.Destroy();
    bodySprite.Destroy();
}

bool Worker::SaveState(Ombrel::File* file)
{
    WORKER_SAVE_INFO info;
    // Zeroing first fixes the reserved bytes and padding of the record.
    std::memset(&info, 0, sizeof info);
    info.x = m_position.x;
    info.y = m_position.y;
    info.rotation = rotation;
    info.targetSpeed = targetSpeed;
    info.headIdx = headIdx;
    info.bodyIdx = bodyIdx;
    info.tripTimer = tripTimer;
    info.fetalTimer = fetalTimer;
    info.state = state;
    info.resumeState = resumeState;
    info.enteredState = enteredState;
    info.stateTimer = stateTimer;
    info.groundY = groundY;
    info.velocityX = velocity.x;
    info.velocityY = velocity.y;
    info.isKilled = isKilled ? 1 : 0;
    info.alertDistance = alertDistance;
    info.rotationSpeed = rotationSpeed;
    info.depthAngle = depthAngle;
    info.changesDepth = changesDepth ? 1 : 0;
    info.cowersAtMissiles = cowersAtMissiles ? 1 : 0;
    info.highFived = highFived ? 1 : 0;
    info.isBurning = isBurning ? 1 : 0;
    // The order of record, head and body must match LoadState; the first failed write stops the
    // rest.
    return ActorWrite(file, info) && headSprite.SaveState(file) && bodySprite.SaveState(file);
}

bool Worker::LoadState(Ombrel::File* file)
{
    WORKER_SAVE_INFO info;
    if (!ActorRead(file, info))
        return false;
    // The indexes pick shared sprites and state handlers: a damaged record must not reach them.
    if (info.headIdx < 0 || info.headIdx >= NUM_HEADS || info.bodyIdx < 0 || info.bodyIdx >= NUM_BODIES ||
        info.state >= STATE_COUNT || info.resumeState >= STATE_COUNT || info.enteredState >= STATE_COUNT)
        return false;
    m_position = _Vector2<float>(info.x, info.y);
    rotation = info.rotation;
    targetSpeed = info.targetSpeed;
    headIdx = info.headIdx;
    bodyIdx = info.bodyIdx;
    tripTimer = info.tripTimer;
    fetalTimer = info.fetalTimer;
    state = info.state;
    resumeState = info.resumeState;
    enteredState = info.enteredState;
    stateTimer = info.stateTimer;
    groundY = info.groundY;
    velocity = _Vector2<float>(info.velocityX, info.velocityY);
    isKilled = info.isKilled != 0;
    alertDistance = info.alertDistance;
    rotationSpeed = info.rotationSpeed;
    depthAngle = info.depthAngle;
    changesDepth = info.changesDepth != 0;
    cowersAtMissiles = info.cowersAtMissiles != 0;
    highFived = info.highFived != 0;
    isBurning = info.isBurning != 0;

    // Cloth is not saved and restarts empty.
    clothTimer = 0.0f;
    clothActive = false;
    ClearCloth();
    // Not saved: a restored money chase runs for where it stands until the next scare.
    moneyTarget = m_position;
    // The sprites are rebound to the restored head and body before their playback records are read
    // into them.
    ShareSprites();
    return headSprite.LoadState(file) && bodySprite.LoadState(file);
}
