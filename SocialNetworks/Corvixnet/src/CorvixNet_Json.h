#pragma once
// JSON helpers of the online-service client. Documents come from files and answers whose
// shapes are not trusted, and the JSON library throws on a member access of the wrong
// type: every access of such a value goes through these.

#include <json/json.h>

#include <string>

#include "Source/Types/Types.h"

namespace Ombrel
{
    // The member, or null for a missing key or a value that is no object.
    const Json::Value& JsonMember(const Json::Value& value, const char* key);
    // The integer, or otherwise when the value is no 32-bit integer.
    int JsonInt(const Json::Value& value, int otherwise);
    // The value made an object (anything else is replaced by an empty one).
    Json::Value& MakeObject(Json::Value& value);
    // The member of parent, parent and member both made objects.
    Json::Value& ObjectMember(Json::Value& parent, const char* key);
    // False for text that is no JSON, too deeply nested included.
    bool ParseJsonText(const std::string& text, Json::Value& out);
    // Compact text ending in a line feed.
    std::string WriteJsonText(const Json::Value& value);
    // The file system of the client's documents (the save folder's, "savedir", unless set):
    // they are read and written there only, never in another file system that would take them.
    void SetCorvixNetDocumentFileSystem(u32 hash);
    u32 DocumentFileSystem();
    // A document's file, created or truncated in the documents' file system; false when it
    // cannot be written there.
    bool WriteWholeFile(const char* name, const void* data, u32 size);
    // False when the file does not open; system 0 searches every file system (the assets).
    bool ReadWholeFile(const char* name, std::string& out, u32 system = 0);
}
