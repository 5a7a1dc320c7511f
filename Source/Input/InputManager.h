#pragma once
// The input singleton: owns the input devices, loads the input mapping file into action
// mappers shared by every device, routes callback registrations to the mappers by name
// and updates the devices once per frame.

#include <vector>

#include "Source/Input/InputDevice.h"

namespace Ombrel
{
    class InputManager
    {
    public:
        static InputManager& GetInstance();

        virtual ~InputManager();

        void Init(u32 options);
        // False when the file is missing or cannot be read, and when it makes no mapping
        // (empty or damaged), which is refused with a line on standard error.
        bool LoadConfigFile(const char* fileName);
        // Parses mapping-file bytes and hands every mapper made to the devices; returns
        // how many were made.
        u32 ParseConfig(const char* data, u32 size, u32 creationHash);
        void Update(float dt);
        void AddActionMapper(InputActionMapper* mapper);
        void RegisterInputCallback(u32 hash, InputCallback callback);
        void ClearActions(u32 parentHash);
        void ResetDevices();
        void Destroy();

        bool IsKeyPressed(u32 key);
        bool IsKeyReleased(u32 key);
        bool IsKeyDown(u32 key);
        bool IsPressed(u32 keyHash) { return IsKeyPressed(ParseKey(keyHash)); }
        bool IsReleased(u32 keyHash) { return IsKeyReleased(ParseKey(keyHash)); }
        bool IsDown(u32 keyHash) { return IsKeyDown(ParseKey(keyHash)); }
        bool HasInputDevice(InputDeviceTypes type, InputDevice** out);

        void OnAxisExtentsChanged();
        void SetSendDownCallbacksEachUpdate(bool send);
        virtual void SetQueueEventsUntilUpdate(bool queue);

        // The key code of a key word's hash, 0 for any other word.
        static u32 ParseKey(u32 hash);
        // The kind flag of an action word's hash, 0 for any other word.
        static u32 ParseAction(u32 hash);
        static bool ValidCharacter(u8 c) { return c >= 0x20 && c <= 0xAF; }

        // Adds a device the manager then owns (the platform's touch device comes from Init).
        void AddDevice(InputDevice* device) { m_deviceList.push_back(device); }

    private:
        InputManager() : m_loadingFile(false), m_updating(false) {}
        InputManager(const InputManager&) = delete;
        InputManager& operator=(const InputManager&) = delete;

        volatile bool m_loadingFile;
        volatile bool m_updating;
        std::vector<InputDevice*> m_deviceList;
    };
}
