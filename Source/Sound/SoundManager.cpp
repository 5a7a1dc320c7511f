/*
 * Holds the platform-independent part of the sound manager, which forwards the instance and new
 * handles to the Blackberry classes and keeps the list of handles.
 */
#include "Source/Sound/SoundManager.h"

#include "Source/Sound/Blackberry/SoundManagerBlackberry.h"

namespace Ombrel
{

SoundManager* SoundManager::GetInstance()
{
    return SoundManagerBlackberry::GetInstanceBlackberry();
}

SoundManager::SoundManager()
    : m_songHash(0), m_songLoaded(false), m_crossFadeDuration(0.0f), m_crossFadeTimer(0.0f), m_cache_file_sys(0)
{
}

SoundManager::~SoundManager() {}

OmbrelSound* SoundManager::CreateNewSound()
{
    return new OmbrelSound_Blackberry();
}

void SoundManager::Release(OmbrelSound* sound)
{
    if (sound == nullptr)
        return;
    // list::remove drops every entry equal to the pointer, and Destroy does not delete the handle
    // object.
    m_list.remove(sound);
    sound->Destroy();
}

void SoundManager::ReleaseAll()
{
    for (OmbrelSound* sound : m_list)
        sound->Destroy();
    m_list.clear();
}

void SoundManager::SFXPlay(s32 index, u32 flags, OmbrelSound* handle, u8 note, s32 addedPitch) {}

} // namespace Ombrel
