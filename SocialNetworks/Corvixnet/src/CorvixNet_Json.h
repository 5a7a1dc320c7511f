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
    // Through the file layer, created or truncated; false when it cannot be written.
    bool WriteWholeFile(const char* name, const void* data, u32 size);
    // False when the file does not open.
    bool ReadWholeFile(const char* name, std::string& out);
}
