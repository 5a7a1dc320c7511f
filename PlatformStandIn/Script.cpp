// Scripts of timed platform events for headless runs. One event per line:
//   <pass> touch down|move|up <contact> <x> <y>    device pixels of the 1024 x 600 screen
//   <pass> window fullscreen|thumbnail|invisible
//   <pass> network on|off
//   <pass> exit
//   <pass> signal term|int                          the process sends itself SIGTERM or SIGINT
//   <pass> signal kill                              the process is killed (SIGKILL) when the
//                                                   event pump reaches the line, after the
//                                                   pass's events before it are handled
//   <pass> ui <path>                                the launcher prints the UI component at
//                                                   the path (the probe handler gets
//                                                   "ui <path>"); a path is the rest of the
//                                                   line, spaces and all, as ids may have them
//   <pass> uiwindow <width> <height>                the launcher gives the UI that window size
//                                                   (the probe handler gets "window <w> <h>")
//   <pass> tap <path>                               a touch at the centre of the UI component
//                                                   at the path: down this pass, up the next
//                                                   (the probe handler gets "tap <path>")
//   <pass> fill <path>                              the scrolling list or film strip at the
//                                                   path takes its layout children as its
//                                                   items or tiles (the probe handler gets
//                                                   "fill <path>")
//   <pass> type <text>                              the rest of the line, as the keyboard's
//                                                   whole text for the selected text input
//                                                   (the probe handler gets "type <text>")
//   <pass> back                                     the device's back key (the probe handler
//                                                   gets "back")
//   <pass> results                                  the run's results task, as the end of the
//                                                   mission results leads there (the probe
//                                                   handler gets "results")
//   <pass> mission complete <slot>                  that slot's mission (0 to 2) is completed as a
//                                                   purchase in the shop completes it (the
//                                                   probe handler gets "mission <slot>")
//   <pass> player hurt                              the player is hurt as by a hazard, which on
//                                                   foot ends the run (the probe handler gets
//                                                   "player hurt")
//   <pass> notify <category> <text>                 the rest of the line as a notification of
//                                                   the network layer (the probe handler gets
//                                                   "notify <category> <text>")
//   <pass> news <text>                              the rest of the line as the text of an unread
//                                                   one-post news feed, handed to the social
//                                                   layer's news-loaded callback (the probe
//                                                   handler gets "news <text>")
//   <pass> sync wait                                holds the pass until no synchronisation,
//                                                   sign-in or registration with the online
//                                                   service is in flight
//                                                   (the probe handler gets "sync wait")
//   <pass> download wait                            holds the pass until no download of the
//                                                   online service is in flight or waiting
//                                                   to start (the probe handler gets
//                                                   "download wait")
//   <pass> tokens <n>                               the run's slot-token tally becomes n (the
//                                                   probe handler gets "tokens <n>")
// <pass> counts the main loop's passes from 1; the event pump of that pass delivers the
// event. Blank lines and lines starting with '#' are skipped.

#include <csignal>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "PlatformStandIn/StandIn.h"
#include "PlatformStandIn/StandInState.h"
#include "PlatformStandIn/bps/navigator.h"

namespace StandIn
{
    namespace
    {
        bool Fail(std::string* error, int line, const std::string& why)
        {
            if (error)
                *error = "script line " + std::to_string(line) + ": " + why;
            return false;
        }

        // A whole decimal number within [low, high].
        bool ReadNumber(std::istringstream& in, long low, long high, long& value)
        {
            std::string word;
            if (!(in >> word) || word.size() > 9)
                return false;
            size_t i = (word[0] == '-') ? 1 : 0;
            if (i == word.size())
                return false;
            for (size_t k = i; k < word.size(); ++k)
                if (word[k] < '0' || word[k] > '9')
                    return false;
            value = std::stol(word);
            return value >= low && value <= high;
        }

        // The rest of the line without its surrounding blanks: a component path, whose ids
        // may have spaces.
        bool ReadPath(std::istringstream& in, std::string& path)
        {
            in >> std::ws;
            std::getline(in, path);
            while (!path.empty() && std::isspace(static_cast<unsigned char>(path.back())))
                path.pop_back();
            return !path.empty();
        }
    }

    bool LoadScriptText(const std::string& text, std::string* error)
    {
        std::vector<ScriptEvent> events;
        std::istringstream lines(text);
        std::string line;
        int number = 0;
        while (std::getline(lines, line))
        {
            ++number;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            size_t first = line.find_first_not_of(" \t");
            if (first == std::string::npos || line[first] == '#')
                continue;
            std::istringstream in(line);
            long frame = 0;
            if (!ReadNumber(in, 1, 100000000, frame))
                return Fail(error, number, "expected a pass number from 1");
            std::string kind;
            in >> kind;
            ScriptEvent e = {};
            e.frame = static_cast<int>(frame);
            if (kind == "touch")
            {
                std::string what;
                in >> what;
                int type = what == "down" ? SCREEN_EVENT_MTOUCH_TOUCH
                         : what == "move" ? SCREEN_EVENT_MTOUCH_MOVE
                         : what == "up"   ? SCREEN_EVENT_MTOUCH_RELEASE : 0;
                long contact = 0, x = 0, y = 0;
                if (type == 0)
                    return Fail(error, number, "expected down, move or up");
                if (!ReadNumber(in, 0, 1000, contact) || !ReadNumber(in, -100000, 100000, x) ||
                    !ReadNumber(in, -100000, 100000, y))
                    return Fail(error, number, "expected a contact id and a position");
                e.event = MakeTouchEvent(type, static_cast<int>(contact), static_cast<int>(x), static_cast<int>(y));
            }
            else if (kind == "window")
            {
                std::string what;
                in >> what;
                int state = what == "fullscreen" ? NAVIGATOR_WINDOW_FULLSCREEN
                          : what == "thumbnail"  ? NAVIGATOR_WINDOW_THUMBNAIL
                          : what == "invisible"  ? NAVIGATOR_WINDOW_INVISIBLE : -1;
                if (state < 0)
                    return Fail(error, number, "expected fullscreen, thumbnail or invisible");
                e.event = MakeWindowStateEvent(state);
            }
            else if (kind == "network")
            {
                std::string what;
                in >> what;
                if (what != "on" && what != "off")
                    return Fail(error, number, "expected on or off");
                e.event = MakeNetworkEvent(what == "on");
            }
            else if (kind == "exit")
                e.event = MakeExitEvent();
            else if (kind == "signal")
            {
                std::string what;
                in >> what;
                e.signal = what == "term" ? SIGTERM : what == "int" ? SIGINT : what == "kill" ? SIGKILL : 0;
                if (e.signal == 0)
                    return Fail(error, number, "expected term, int or kill");
            }
            else if (kind == "ui")
            {
                std::string path;
                if (!ReadPath(in, path))
                    return Fail(error, number, "expected a component path");
                // Its own prefix: a path such as "window -5 -7" or "tokens 600" must not pass
                // for another line's probe and skip that line's checks.
                e.probe = "ui " + path;
            }
            else if (kind == "uiwindow")
            {
                long width = 0, height = 0;
                if (!ReadNumber(in, 1, 8192, width) || !ReadNumber(in, 1, 8192, height))
                    return Fail(error, number, "expected a width and a height");
                e.probe = "window " + std::to_string(width) + " " + std::to_string(height);
            }
            else if (kind == "tap")
            {
                std::string path;
                if (!ReadPath(in, path))
                    return Fail(error, number, "expected a component path");
                e.probe = "tap " + path;
            }
            else if (kind == "fill")
            {
                std::string path;
                if (!(in >> path))
                    return Fail(error, number, "expected a component path");
                e.probe = "fill " + path;
            }
            else if (kind == "type")
            {
                // One separating space; the text is the rest of the line, spaces and all.
                std::string text;
                in.get();
                std::getline(in, text);
                e.probe = "type " + text;
            }
            else if (kind == "back")
                e.probe = "back";
            else if (kind == "results")
                e.probe = "results";
            else if (kind == "mission")
            {
                // "mission complete <slot>": the shop's bought completion of a slot's mission.
                std::string what;
                long slot = 0;
                in >> what;
                if (what != "complete" || !ReadNumber(in, 0, 2, slot))
                    return Fail(error, number, "expected complete and a slot 0 to 2");
                e.probe = "mission " + std::to_string(slot);
            }
            else if (kind == "player")
            {
                // "player hurt": the player is hurt as by a hazard, which on foot ends the run.
                std::string what;
                in >> what;
                if (what != "hurt")
                    return Fail(error, number, "expected hurt");
                e.probe = "player hurt";
            }
            else if (kind == "notify")
            {
                long category = 0;
                if (!ReadNumber(in, -1000, 1000, category))
                    return Fail(error, number, "expected a category");
                std::string text;
                in.get();
                std::getline(in, text);
                e.probe = "notify " + std::to_string(category) + " " + text;
            }
            else if (kind == "news")
            {
                std::string text;
                in.get();
                std::getline(in, text);
                e.probe = "news " + text;
            }
            else if (kind == "sync")
            {
                // "sync wait": holds the frame until no synchronisation, sign-in or registration
                // with the online service is in flight.
                std::string what;
                in >> what;
                if (what != "wait")
                    return Fail(error, number, "expected wait");
                e.probe = "sync wait";
            }
            else if (kind == "download")
            {
                // "download wait": holds the frame until the online service's downloads that
                // can still start have ended.
                std::string what;
                in >> what;
                if (what != "wait")
                    return Fail(error, number, "expected wait");
                e.probe = "download wait";
            }
            else if (kind == "tokens")
            {
                // "tokens <n>": the run's slot-token tally becomes n, as if n tokens were touched.
                long count = 0;
                if (!ReadNumber(in, 0, 99, count))
                    return Fail(error, number, "expected a token count 0 to 99");
                e.probe = "tokens " + std::to_string(count);
            }
            else
                return Fail(error, number, "unknown event '" + kind + "'");
            std::string rest;
            if (in >> rest)
                return Fail(error, number, "unexpected '" + rest + "'");
            events.push_back(e);
        }
        std::stable_sort(events.begin(), events.end(),
                         [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
        State& s = GetState();
        s.script.swap(events);
        s.scriptNext = 0;
        return true;
    }

    bool LoadScript(const std::string& path, std::string* error)
    {
        std::ifstream file(path, std::ios::binary);
        if (!file)
        {
            if (error)
                *error = "cannot read " + path;
            return false;
        }
        std::ostringstream text;
        text << file.rdbuf();
        return LoadScriptText(text.str(), error);
    }
}
