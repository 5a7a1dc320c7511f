/*
 * Wraps JsonCpp so that documents and answers of any shape can be read without a throw: member
 * lookups fall back to one shared null, integer reads fall back to a given value, writes first
 * turn the target into an object, and a parse that throws ends as false. The file system the
 * documents live in is kept in an atomic hash, and the whole-file read and write helpers open
 * their files through the engine's File class.
 */
#include "SocialNetworks/Corvixnet/src/CorvixNet_Json.h"

#include <atomic>
#include <exception>

#include "Source/File/File.h"
#include "Source/File/StringHash.h"

// The documents' format is the library's classic reader and compact writer.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace Ombrel
{
    const Json::Value& JsonMember(const Json::Value& value, const char* key)
    {
        // Function-local static, so the returned reference stays valid for the whole run and
        // lookups can be chained.
        static const Json::Value s_null;
        if (!value.isObject() || !key)
            return s_null;
        // find looks the key up without inserting it and without the type check that throws.
        const Json::Value* member = value.find(key, key + std::char_traits<char>::length(key));
        return member ? *member : s_null;
    }

    // isInt holds only inside the signed 32-bit range, so 3000000000 gives back otherwise.
    int JsonInt(const Json::Value& value, int otherwise) { return value.isInt() ? value.asInt() : otherwise; }

    Json::Value& MakeObject(Json::Value& value)
    {
        if (!value.isObject())
            value = Json::Value(Json::objectValue);
        return value;
    }

    // The inner call makes parent an object so that operator[] cannot throw; operator[] inserts a
    // null member, which the outer call turns into an object. For example, 5 becomes {key: {}}.
    Json::Value& ObjectMember(Json::Value& parent, const char* key) { return MakeObject(MakeObject(parent)[key]); }

    bool ParseJsonText(const std::string& text, Json::Value& out)
    {
        // The library reports nesting beyond its stack limit by throwing; hostile text must
        // end as a failed parse, not as an uncaught exception.
        try
        {
            Json::Reader reader;
            Json::Value parsed;
            if (!reader.parse(text, parsed, false))
                return false;
            // out changes only when the parse succeeds; a failure leaves its earlier contents
            // untouched.
            out = parsed;
            return true;
        }
        catch (const std::exception&)
        {
            return false;
        }
    }

    std::string WriteJsonText(const Json::Value& value)
    {
        Json::FastWriter writer;
        return writer.write(value);
    }

    namespace
    {
        // Set before any document is opened; read on the writer's thread too. 0: the default.
        std::atomic<u32> s_documentFileSystem{0};
    }

    void SetCorvixNetDocumentFileSystem(u32 hash) { s_documentFileSystem = hash; }
    u32 DocumentFileSystem()
    {
        // Read once, so the test and the return see the same value.
        const u32 hash = s_documentFileSystem;
        return hash ? hash : StringHash("savedir");
    }

    bool WriteWholeFile(const char* name, const void* data, u32 size)
    {
        File out(name, File::WRITE | File::CREATE | File::TRUNCATE, DocumentFileSystem());
        if (!out.Open(nullptr))
            return false;
        // A size of 0 skips Write, which leaves the file created or truncated to empty.
        const bool written = size == 0 || out.Write(data, size);
        // Close runs first, so the file is closed even when the write failed.
        return out.Close() && written;
    }

    bool ReadWholeFile(const char* name, std::string& out, u32 system)
    {
        File in(name, File::READ, system);
        if (!in.Load(nullptr, 0))
            return false;
        const char* data = static_cast<const char*>(in.Data());
        // A load with no data yields an empty string.
        out.assign(data ? data : "", data ? in.Size() : 0);
        return true;
    }
}
