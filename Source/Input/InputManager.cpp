/*
 * Owns the input devices and turns the input mapping file into action mappers. Each parsed line
 * becomes one mapper whose pointer goes to every device, so the devices share the mappers and only
 * one of them may delete them. Callbacks are attached later by action-name hash, and a file's
 * mappers are removed by the hash of its name. The m_loadingFile and m_updating flags keep a file
 * load and a device update from overlapping.
 */
#include "Source/Input/InputManager.h"

#include <cstdio>

#include "Source/File/File.h"
#include "Source/File/StringHash.h"
#include "Source/Input/Blackberry/InputDeviceBlackberryTouch.h"
#include "Source/Startup/PowerManager.h"

namespace Ombrel
{
    namespace
    {
        struct WordCode
        {
            u32 hash;
            u32 code;
        };

        // Built on first use: each key word of the mapping file is hashed and paired with its
        // code, so "Touch3" maps to 137 + 2 = 139 and "TouchAxisY16" maps to 184.
        const std::vector<WordCode>& KeyTable()
        {
            static const std::vector<WordCode> s_table = [] {
                std::vector<WordCode> table;
                char word[24];
                for (int i = 1; i <= 8; ++i)
                {
                    std::snprintf(word, sizeof word, "MouseButton%d", i);
                    table.push_back({StringHash(word), static_cast<u32>(MK_Button1 + i - 1)});
                }
                table.push_back({StringHash("MouseAxisX"), MK_AxisX});
                table.push_back({StringHash("MouseAxisY"), MK_AxisY});
                for (int i = 1; i <= 16; ++i)
                {
                    std::snprintf(word, sizeof word, "Touch%d", i);
                    table.push_back({StringHash(word), static_cast<u32>(TK_Touch1 + i - 1)});
                }
                for (int i = 1; i <= 16; ++i)
                {
                    std::snprintf(word, sizeof word, "TouchAxisX%d", i);
                    table.push_back({StringHash(word), static_cast<u32>(TK_xAxis1 + i - 1)});
                }
                for (int i = 1; i <= 16; ++i)
                {
                    std::snprintf(word, sizeof word, "TouchAxisY%d", i);
                    table.push_back({StringHash(word), static_cast<u32>(TK_yAxis1 + i - 1)});
                }
                table.push_back({StringHash("AccelAxisX"), AK_xAxis});
                table.push_back({StringHash("AccelAxisY"), AK_yAxis});
                table.push_back({StringHash("AccelAxisZ"), AK_zAxis});
                return table;
            }();
            return s_table;
        }

        // The action words after ';' in a mapping line, each paired with one kind flag; the word
        // for INPUT_EVENT_MOVED is "move".
        const std::vector<WordCode>& ActionTable()
        {
            static const std::vector<WordCode> s_table = {
                {StringHash("pressed"), INPUT_EVENT_PRESSED}, {StringHash("down"), INPUT_EVENT_DOWN},
                {StringHash("released"), INPUT_EVENT_RELEASED}, {StringHash("up"), INPUT_EVENT_UP},
                {StringHash("active"), INPUT_EVENT_ACTIVE}, {StringHash("move"), INPUT_EVENT_MOVED},
                {StringHash("dead"), INPUT_EVENT_DEAD},
            };
            return s_table;
        }

        // Linear scan in which the first entry with the hash wins; it returns 0 for a hash that is
        // not in the table.
        u32 Lookup(const std::vector<WordCode>& table, u32 hash)
        {
            for (const WordCode& entry : table)
                if (entry.hash == hash)
                    return entry.code;
            return 0;
        }
    }

    InputManager& InputManager::GetInstance()
    {
        static InputManager s_instance;
        return s_instance;
    }

    InputManager::~InputManager()
    {
        Destroy();
    }

    u32 InputManager::ParseKey(u32 hash)
    {
        return Lookup(KeyTable(), hash);
    }

    u32 InputManager::ParseAction(u32 hash)
    {
        return Lookup(ActionTable(), hash);
    }

    // The options are not read: each call creates a Blackberry touch device, which the manager
    // owns from then on.
    void InputManager::Init(u32)
    {
        InputDevice* touch = new InputDeviceBlackberryTouch();
        touch->Init();
        m_deviceList.push_back(touch);
    }

    bool InputManager::LoadConfigFile(const char* fileName)
    {
        // The flag is raised before the wait so that any Update starting now returns at once; the
        // loop then waits out an Update already running and calls PowerManager's Update on each
        // turn.
        m_loadingFile = true;
        while (m_updating)
            PowerManager::GetInstance().Update();
        if (!fileName || !File::Exists(fileName, 0))
        {
            m_loadingFile = false;
            return false;
        }
        // Every mapper from this file carries the hash of the file name, so ClearActions with the
        // same hash later removes exactly these mappers.
        u32 creationHash = StringHash(fileName);
        File file(fileName, File::READ, 0);
        // An empty file does not load; one that maps nothing would leave every input dead
        // while reporting success.
        u32 made = 0;
        // A failed load leaves made at 0, so the file is refused below just like an empty one.
        if (file.Load(nullptr, 0))
            made = ParseConfig(static_cast<const char*>(file.Data()), file.Size(), creationHash);
        else
            PowerManager::GetInstance().Update();
        file.Close();
        m_loadingFile = false;
        if (made == 0)
        {
            std::fprintf(stderr, "Input mapping %s is empty or damaged: refused\n", fileName);
            return false;
        }
        return true;
    }

    u32 InputManager::ParseConfig(const char* data, u32 size, u32 creationHash)
    {
        u32 made = 0;
        // 254 bytes of token and its terminator; longer tokens are cut.
        char token[255];
        u32 length = 0;
        // part counts the ':' and ';' seen on the current line, so a ',' adds to the keys while
        // part is 1 and to the actions otherwise.
        int part = 0;
        u32 name = 0, keys = 0, actions = 0;

        auto tokenHash = [&]() {
            token[length] = '\0';
            u32 hash = StringHash(token, static_cast<int>(length));
            length = 0;
            return hash;
        };
        auto finishLine = [&]() {
            actions |= ParseAction(tokenHash());
            InputEvent pattern;
            pattern.eventType = actions;
            // Kinect codes 208 to 210 make a Kinect pattern. Any of ACTIVE, MOVED or DEAD (flags
            // above 15) makes an axis pattern, and everything else is a button. "Look: MouseAxisX;
            // move" gives 0x20020 with axis 116; "Jump: Touch1; pressed" gives 0x10001 with key
            // 137.
            if (keys >= X360K_KinectSkeleton && keys <= X360K_KinectColor)
            {
                pattern.eventType |= INPUT_EVENT_KINECT;
                pattern.kinect.axis = static_cast<u16>(keys);
            }
            else if (actions > 15)
            {
                pattern.eventType |= INPUT_EVENT_AXIS;
                pattern.axis.axis = static_cast<u16>(keys);
            }
            else
            {
                pattern.eventType |= INPUT_EVENT_BUTTON;
                pattern.button.key = keys;
                pattern.button.pressure = 0.0f;
            }
            // Name, keys and actions carry over to the next line; only ':' and ';' replace them.
            if (name != 0 && keys != 0 && actions != 0)
            {
                AddActionMapper(new InputActionMapper(pattern, InputCallback(), name, creationHash));
                ++made;
            }
            part = 0;
        };

        // A line reads name ':' keys ';' actions, with ',' between several keys or several
        // actions. Spaces and tabs are dropped even inside words, and bytes that fail
        // ValidCharacter, such as '\r', are skipped.
        for (u32 i = 0; i < size; ++i)
        {
            u8 c = static_cast<u8>(data[i]);
            if (c == ' ' || c == '\t')
                continue;
            if (c == '\n')
            {
                finishLine();
                continue;
            }
            if (!ValidCharacter(c))
                continue;
            if (c == ':')
            {
                name = tokenHash();
                ++part;
            }
            else if (c == ';')
            {
                // ';' closes the key list: the token before it is the last key, and the actions
                // start empty for this line.
                keys = ParseKey(tokenHash());
                actions = 0;
                ++part;
            }
            else if (c == ',')
            {
                if (part == 1)
                    keys |= ParseKey(tokenHash());
                else
                    actions |= ParseAction(tokenHash());
            }
            else if (length < sizeof token - 1)
                token[length++] = static_cast<char>(c);
        }
        // Data that ends without a newline still yields its last line, but only when both ':' and
        // ';' were seen on that line.
        if (part == 2)
            finishLine();
        return made;
    }

    void InputManager::Update(float dt)
    {
        // While a file loads, devices do not walk their mapper lists, which ParseConfig is still
        // filling.
        if (m_loadingFile)
            return;
        m_updating = true;
        for (size_t i = 0; i < m_deviceList.size(); ++i)
            m_deviceList[i]->Update(dt);
        m_updating = false;
    }

    void InputManager::AddActionMapper(InputActionMapper* mapper)
    {
        // The same pointer goes to every device; ClearActions or Destroy later frees it once.
        for (InputDevice* device : m_deviceList)
            device->AddAction(mapper);
        // With no device to hold it, the mapper would be lost.
        if (m_deviceList.empty())
            delete mapper;
    }

    void InputManager::RegisterInputCallback(u32 hash, InputCallback callback)
    {
        for (InputDevice* device : m_deviceList)
            device->RegisterInputCallback(hash, callback);
    }

    void InputManager::ClearActions(u32 parentHash)
    {
        // Each device drops the matching mappers, but only the last one deletes them: the pointers
        // are shared, so the earlier devices let go of them before they are freed, and each mapper
        // is deleted once.
        for (size_t i = 0; i < m_deviceList.size(); ++i)
            m_deviceList[i]->ClearActions(parentHash, i + 1 == m_deviceList.size());
    }

    void InputManager::ResetDevices()
    {
        for (InputDevice* device : m_deviceList)
            device->Reset();
    }

    void InputManager::Destroy()
    {
        // Clearing m_updating also lets a LoadConfigFile that is waiting in its loop carry on.
        m_loadingFile = false;
        m_updating = false;
        for (size_t i = 0; i < m_deviceList.size(); ++i)
        {
            // Device 0 removes and deletes every mapper; the devices after it only forget their
            // pointers in Destroy, because mappers from AddActionMapper are shared by all devices.
            if (i == 0)
                m_deviceList[i]->ClearActions(0, true);
            m_deviceList[i]->Destroy();
            delete m_deviceList[i];
        }
        m_deviceList.clear();
    }

    bool InputManager::IsKeyPressed(u32 key)
    {
        // True when any device reports the key; a device that does not override IsPressed answers
        // false.
        for (InputDevice* device : m_deviceList)
            if (device->IsPressed(key))
                return true;
        return false;
    }

    bool InputManager::IsKeyReleased(u32 key)
    {
        for (InputDevice* device : m_deviceList)
            if (device->IsReleased(key))
                return true;
        return false;
    }

    bool InputManager::IsKeyDown(u32 key)
    {
        for (InputDevice* device : m_deviceList)
            if (device->IsDown(key))
                return true;
        return false;
    }

    bool InputManager::HasInputDevice(InputDeviceTypes type, InputDevice** out)
    {
        // The first device of the type is returned through out, which may be null when only the
        // yes or no is wanted.
        for (InputDevice* device : m_deviceList)
            if (device->GetDeviceType() == type)
            {
                if (out)
                    *out = device;
                return true;
            }
        return false;
    }

    void InputManager::OnAxisExtentsChanged()
    {
        for (InputDevice* device : m_deviceList)
            device->OnAxisExtentsChanged();
    }

    void InputManager::SetSendDownCallbacksEachUpdate(bool send)
    {
        for (InputDevice* device : m_deviceList)
            device->SetSendDownCallbacksEachUpdate(send);
    }

    void InputManager::SetQueueEventsUntilUpdate(bool queue)
    {
        for (InputDevice* device : m_deviceList)
            device->SetQueueEventsUntilUpdate(queue);
    }
}
