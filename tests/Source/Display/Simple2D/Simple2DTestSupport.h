/*
 * Fakes a Texture2D for the 2D tests. Set binds the GL name and turns texturing on, and both Set
 * and UnSet append a line to one shared static log, so tests can check the order of texture
 * changes. The constructor fixes the size, blend mode and hash, with 0 replaced by the name, and
 * SetMesh fills the UV mesh that the UV cache and mesh sprites read.
 */
#pragma once
// A 2D texture that only records Set and UnSet, with a settable size, alpha and alpha mesh.

#include <GLES/gl.h>

#include <string>
#include <vector>

#include "Source/Display/GlClientStates.h"
#include "Source/Texture/Texture.h"

class FakeTexture : public Ombrel::Texture2D
{
public:
    FakeTexture(GLuint name, u32 width, u32 height, bool alpha, u32 hash = 0)
        : m_name(name), m_hash(hash ? hash : name)
    {
        m_basicInfo.width = static_cast<u16>(width);
        m_basicInfo.height = static_cast<u16>(height);
        m_basicInfo.apparentWidth = static_cast<u16>(width);
        m_basicInfo.apparentHeight = static_cast<u16>(height);
        SetBlendMode(alpha ? TB_Blended : TB_None);
    }

    // Indices from opaqueStart onward form the opaque triangles, and those before it the blended
    // ones.
    void SetMesh(const std::vector<Vector2>& uvs, const std::vector<u16>& tris, u32 opaqueStart)
    {
        m_uvs = uvs;
        m_uvTriList = tris;
        m_opaqueStartIndex = opaqueStart;
    }

    void Set() override
    {
        log().push_back("Set " + std::to_string(m_name));
        ::glBindTexture(GL_TEXTURE_2D, m_name);
        Ombrel::glState<GL_TEXTURE_2D, true>();
    }
    void UnSet(bool disableTexturing) override
    {
        log().push_back("UnSet " + std::to_string(m_name) + (disableTexturing ? " off" : ""));
        // Texturing is turned off only on request, and the log marks it with " off".
        if (disableTexturing)
            Ombrel::glState<GL_TEXTURE_2D, false>();
    }
    u32 GetHash() override { return m_hash; }

    static std::vector<std::string>& log()
    {
        // One list serves every instance and every test, so tests must clear it themselves.
        static std::vector<std::string> s_log;
        return s_log;
    }

protected:
    void DeviceLost(Ombrel::DisplayManager*) override {}
    void DeviceReset(Ombrel::DisplayManager*) override {}

private:
    GLuint m_name;
    u32 m_hash;
};
