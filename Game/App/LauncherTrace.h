#pragma once
// The launcher's per-frame trace: one line of the game's state after each presented frame,
// "frame N task T travel X distance D velocity V room R roomtype Y sector S song H chunks C
// layers L ...". New fields go at the end of the line, in LauncherTrace.cpp only.

#include <string>

namespace LauncherTrace
{
    // False when the file cannot be opened for writing.
    bool Open(const std::string& path);
    // Writes the line of the frame just presented.
    void WriteFrame(int frame);
    void Close();
}
