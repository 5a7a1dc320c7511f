// Stands in for the tablet platform's Scoreloop client library, which this desktop lacks: the
// library's calls over a local service file. Requests complete through the platform event
// queue on the main thread, a few passes after they start.

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PlatformStandIn/StandIn.h"
#include "PlatformStandIn/StandInState.h"
#include "PlatformStandIn/scoreloop/ScoreloopCore.h"

// Every object this library hands out is registered under one of these kinds. Each entry point
// checks a handle's kind against that registry before using it, so a handle of the wrong kind, or
// one already freed, is turned away.
enum ScoreloopObjectKind
{
    SCORELOOP_KIND_CLIENT,
    SCORELOOP_KIND_USER_CONTROLLER,
    SCORELOOP_KIND_SCORE_CONTROLLER,
    SCORELOOP_KIND_SCORES_CONTROLLER,
    SCORELOOP_KIND_SCORE,
    SCORELOOP_KIND_LIST,
    SCORELOOP_KIND_USER,
    SCORELOOP_KIND_STRING,
    SCORELOOP_KIND_FORMATTER,
};

// Text handed to the game. It is either the login held inside an SC_User or a formatted score made
// by the formatter, which the game frees with SC_String_Release.
struct SC_String
{
    std::string text;
};

struct SC_User
{
    // Copied from the service entry. It is false when the entry's login is null or not a string,
    // and SC_User_GetLogin then gives null.
    bool hasLogin = false;
    SC_String login;
};

struct SC_Score
{
    // Starts at 1 for whoever made the score, and a submit in flight holds one more. The score and
    // its user are freed when the count reaches zero.
    int references = 1;
    double result = 0.0;
    unsigned int mode = 0;
    // Position in the list that holds it; -1 for a score the game made.
    int listIndex = -1;
    // Owned by the score and freed with it. It is null for scores the game made and for ranked
    // entries that have no user.
    SC_User* user = nullptr;
};

struct SC_ScoreList
{
    // The list holds one reference to each score, and freeing the list releases them all.
    std::vector<SC_Score*> scores;
};

struct SC_ScoreFormatter
{
};

struct SC_Client
{
    // Made with the client and freed with it.
    SC_ScoreFormatter* formatter = nullptr;
    // Every controller made from this client, so that releasing the client releases them too. A
    // controller's own release removes it from here.
    std::vector<void*> controllers;
};

// Fields the completion path needs for all three controllers. The callback is called with userData
// and the final status once the request's event is handled.
struct ScoreloopControllerBase
{
    SC_Client* client = nullptr;
    SC_CompletionCallback_t callback = nullptr;
    void* userData = nullptr;
    // The request in flight (0: none).
    int request = 0;
};

struct SC_UserController : ScoreloopControllerBase
{
    SC_User* user = nullptr;
};

struct SC_ScoreController : ScoreloopControllerBase
{
    SC_Score* score = nullptr;
};

struct SC_ScoresController : ScoreloopControllerBase
{
    // The mode is set by SetMode. Start and count are stored by LoadRange, and all three are read
    // only when the load completes.
    unsigned int mode = 0;
    unsigned int start = 0;
    unsigned int count = 0;
    SC_ScoreList* list = nullptr;
};

namespace
{
    struct ScoreloopBest
    {
        double result;
        // Arrival stamp taken from the service's counter. Among equal results the smaller stamp
        // ranks first, and results read as plain numbers carry 0.
        long long at;
    };

    struct ScoreloopServiceUser
    {
        // False: the scores of this entry have no user at all.
        bool hasUser = true;
        bool hasLogin = true;
        std::string login;
        // Marks the entry that stands for the game's own player. The first such entry takes
        // submitted scores and is the user a user request returns.
        bool player = false;
        std::map<unsigned int, ScoreloopBest> best;
    };

    struct ScoreloopRequest
    {
        ScoreloopObjectKind controllerKind;
        void* controller;
        // Decided when the request starts, from a completion switch or the network being down, and
        // passed to the callback unchanged.
        SC_Error_t status;
    };

    struct ScoreloopLibrary
    {
        // Every object made by ScoreloopMake, keyed by address, until ScoreloopFree removes it.
        std::map<const void*, ScoreloopObjectKind> live;
        StandIn::ScoreloopSwitches switches;
        std::string servicePath = "scoreloop.json";
        std::vector<ScoreloopServiceUser> users;
        // Next arrival stamp given to a better score; it is saved in the file as "next".
        long long nextAt = 1;
        // Requests in flight by id. An entry's controller is set to null when that controller is
        // released before the completion.
        std::map<int, ScoreloopRequest> requests;
        // Request ids with the pass their completion event is due.
        std::vector<std::pair<int, int>> pending;
        int nextRequest = 1;
        // Passes added by ScoreloopNextPass on top of the frames presented.
        int extraPasses = 0;
        // The pass in which completions were last released, so that a second release call in the
        // same pass does nothing.
        int lastReleasePass = -1;
        std::string gameId;
        std::string gameSecret;
    };

    ScoreloopLibrary& ScoreloopState()
    {
        // One library for the whole process, made on first use.
        static ScoreloopLibrary s_library;
        return s_library;
    }

    template <typename T> T* ScoreloopMake(ScoreloopObjectKind kind)
    {
        T* object = new T();
        ScoreloopState().live[object] = kind;
        return object;
    }

    template <typename T> void ScoreloopFree(T* object)
    {
        // The object is erased from the registry before it is deleted. Otherwise a stale handle
        // would still pass the live check.
        ScoreloopState().live.erase(object);
        delete object;
    }

    bool ScoreloopIsLive(const void* handle, ScoreloopObjectKind kind)
    {
        // Null is never live. A live handle of another kind, such as a list passed as a score, is
        // rejected too.
        if (!handle)
            return false;
        const auto& live = ScoreloopState().live;
        auto it = live.find(handle);
        return it != live.end() && it->second == kind;
    }

    // The pass count starts at 1 before any frame is presented and adds the passes given by
    // ScoreloopNextPass. For example, 5 frames presented and 2 extra passes give pass 8.
    int ScoreloopCurrentPass()
    {
        return StandIn::GetState().framesPresented + 1 + ScoreloopState().extraPasses;
    }

    SC_User* ScoreloopMakeUser(const ScoreloopServiceUser& from)
    {
        SC_User* user = ScoreloopMake<SC_User>(SCORELOOP_KIND_USER);
        user->hasLogin = from.hasLogin;
        user->login.text = from.login;
        return user;
    }

    void ScoreloopReleaseScore(SC_Score* score)
    {
        // Only the last reference frees the score, and the score's user goes with it.
        if (--score->references > 0)
            return;
        if (score->user)
            ScoreloopFree(score->user);
        ScoreloopFree(score);
    }

    void ScoreloopFreeList(SC_ScoreList* list)
    {
        if (!list)
            return;
        for (SC_Score* score : list->scores)
            ScoreloopReleaseScore(score);
        ScoreloopFree(list);
    }

    void ScoreloopReadInt(const Json::Value& from, const char* name, int& to)
    {
        // An absent or non-integer field leaves the target as it was, so the caller's defaults
        // stand.
        if (from.isMember(name) && from[name].isInt())
            to = from[name].asInt();
    }

    void ScoreloopReadSwitches(const Json::Value& from, StandIn::ScoreloopSwitches& to)
    {
        // A switches value that is not an object changes nothing.
        if (!from.isObject())
            return;
        ScoreloopReadInt(from, "client", to.client);
        ScoreloopReadInt(from, "userController", to.userController);
        ScoreloopReadInt(from, "scoreController", to.scoreController);
        ScoreloopReadInt(from, "scoresController", to.scoresController);
        ScoreloopReadInt(from, "requestUserStart", to.requestUserStart);
        ScoreloopReadInt(from, "submitScoreStart", to.submitScoreStart);
        ScoreloopReadInt(from, "loadRangeStart", to.loadRangeStart);
        ScoreloopReadInt(from, "requestUserCompletion", to.requestUserCompletion);
        ScoreloopReadInt(from, "submitScoreCompletion", to.submitScoreCompletion);
        ScoreloopReadInt(from, "loadRangeCompletion", to.loadRangeCompletion);
        ScoreloopReadInt(from, "formatFailsAt", to.formatFailsAt);
        ScoreloopReadInt(from, "latency", to.latency);
        // Passes a request waits: a test's switch, kept where adding it to a pass cannot wrap.
        to.latency = std::min(to.latency, 1 << 20);
        if (from.isMember("noScoreList") && from["noScoreList"].isBool())
            to.noScoreList = from["noScoreList"].asBool();
        // The list of texts is replaced whole, and entries that are not strings become empty
        // texts.
        if (from.isMember("formattedTexts") && from["formattedTexts"].isArray())
        {
            to.formattedTexts.clear();
            for (const Json::Value& text : from["formattedTexts"])
                to.formattedTexts.push_back(text.isString() ? text.asString() : "");
        }
    }

    // Results a score can hold: finite and far inside what the formatter's whole metres
    // and the file's numbers can carry. Others in the file are left out.
    const double SCORELOOP_RESULT_LIMIT = 1e15;
    bool ScoreloopReadResult(const Json::Value& value, double& result)
    {
        // Only JSON numbers are taken, so a string such as "12" is refused. For example, 1e16 is
        // read but refused by the limit.
        if (!value.isNumeric())
            return false;
        result = value.asDouble();
        return std::isfinite(result) && std::fabs(result) < SCORELOOP_RESULT_LIMIT;
    }

    // A missing or unreadable file is an empty service; its player logs in as "player".
    void ScoreloopReadService()
    {
        ScoreloopLibrary& lib = ScoreloopState();
        // Users and the arrival counter are rebuilt on every read, before the file is opened.
        lib.users.clear();
        lib.nextAt = 1;
        Json::Value root;
        std::ifstream in(lib.servicePath);
        if (in)
        {
            Json::CharReaderBuilder builder;
            std::string errors;
            // A parse failure or a root that is not an object is logged and then read as an empty
            // object, which yields only the default player.
            if (!Json::parseFromStream(builder, in, &root, &errors) || !root.isObject())
            {
                StandIn::Log("scoreloop: %s is not a service file: %s", lib.servicePath.c_str(), errors.c_str());
                root = Json::Value(Json::objectValue);
            }
        }
        // The order of arrival counts up from here with each better score: far below where
        // it would wrap.
        if (root.isMember("next") && root["next"].isInt64())
            lib.nextAt = std::min<long long>(std::max<long long>(1, root["next"].asInt64()), 1LL << 53);
        // A file with switches sets them all: those it leaves out go back to their defaults.
        if (root["switches"].isObject())
        {
            lib.switches = StandIn::ScoreloopSwitches();
            ScoreloopReadSwitches(root["switches"], lib.switches);
        }
        const Json::Value& users = root["users"];
        if (users.isArray())
            for (const Json::Value& entry : users)
            {
                if (!entry.isObject())
                    continue;
                ScoreloopServiceUser user;
                // A "login" key, even a null one, means the entry's scores have a user. "login":
                // null gives a user without a login, and no key gives scores with no user at all.
                user.hasUser = entry.isMember("login");
                user.hasLogin = entry["login"].isString();
                user.login = user.hasLogin ? entry["login"].asString() : "";
                // Only a literal true marks the player.
                user.player = entry["player"].isBool() && entry["player"].asBool();
                const Json::Value& best = entry["best"];
                if (best.isObject())
                    for (const std::string& mode : best.getMemberNames())
                    {
                        const Json::Value& value = best[mode];
                        char* end = nullptr;
                        // Mode keys must be whole decimal numbers: "3" reads as mode 3, while ""
                        // or "3x" is skipped.
                        unsigned long m = std::strtoul(mode.c_str(), &end, 10);
                        if (end == mode.c_str() || *end)
                            continue;
                        double result = 0;
                        // A best is either a bare number, stamped 0, or an object with a "result"
                        // and an optional integer "at". Anything else is dropped.
                        if (ScoreloopReadResult(value, result))
                            user.best[static_cast<unsigned int>(m)] = {result, 0};
                        else if (value.isObject() && ScoreloopReadResult(value["result"], result))
                            user.best[static_cast<unsigned int>(m)] = {
                                result, value["at"].isInt64() ? value["at"].asInt64() : 0};
                    }
                lib.users.push_back(user);
            }
        bool hasPlayer = false;
        for (const ScoreloopServiceUser& user : lib.users)
            hasPlayer = hasPlayer || user.player;
        // When no entry is the player, one is added with login "player" and no best scores. It
        // reaches the file only when a later better score is written.
        if (!hasPlayer)
        {
            ScoreloopServiceUser player;
            player.login = "player";
            player.player = true;
            lib.users.push_back(player);
        }
    }

    void ScoreloopWriteService()
    {
        ScoreloopLibrary& lib = ScoreloopState();
        Json::Value root(Json::objectValue);
        {
            // The file is read back first so that keys this code does not manage, such as
            // "switches", survive the rewrite. Only "next" and "users" are replaced.
            std::ifstream in(lib.servicePath);
            Json::CharReaderBuilder builder;
            std::string errors;
            if (!in || !Json::parseFromStream(builder, in, &root, &errors) || !root.isObject())
                root = Json::Value(Json::objectValue);
        }
        root["next"] = Json::Int64(lib.nextAt);
        Json::Value users(Json::arrayValue);
        for (const ScoreloopServiceUser& user : lib.users)
        {
            Json::Value entry(Json::objectValue);
            // Writing no login for a user-less entry, and null for one without a login, reads back
            // as the same hasUser and hasLogin.
            if (user.hasUser)
                entry["login"] = user.hasLogin ? Json::Value(user.login) : Json::Value(Json::nullValue);
            if (user.player)
                entry["player"] = true;
            Json::Value best(Json::objectValue);
            for (const auto& b : user.best)
            {
                Json::Value score(Json::objectValue);
                score["result"] = b.second.result;
                score["at"] = Json::Int64(b.second.at);
                best[std::to_string(b.first)] = score;
            }
            entry["best"] = best;
            users.append(entry);
        }
        root["users"] = users;
        // The document is written whole to a side file and then renamed over the service file, so
        // a failed write leaves the previous file in place.
        std::string temporary = lib.servicePath + ".tmp";
        {
            std::ofstream out(temporary, std::ios::trunc);
            out << Json::StyledWriter().write(root);
            if (!out)
            {
                StandIn::Log("scoreloop: cannot write %s", temporary.c_str());
                return;
            }
        }
        if (std::rename(temporary.c_str(), lib.servicePath.c_str()) != 0)
            StandIn::Log("scoreloop: cannot replace %s", lib.servicePath.c_str());
    }

    ScoreloopServiceUser* ScoreloopPlayer()
    {
        // The first entry marked as player. The result is null only after ResetScoreloop has
        // emptied the users.
        for (ScoreloopServiceUser& user : ScoreloopState().users)
            if (user.player)
                return &user;
        return nullptr;
    }

    // Queues the completion event; SC_OK, or the switch's status, or the refusal.
    SC_Error_t ScoreloopStart(ScoreloopControllerBase* controller, ScoreloopObjectKind kind, int refusedAtStart,
                              int completion)
    {
        // One request per controller: its request id stays set until its completion event is
        // handled.
        if (controller->request)
            return SC_CONTROLLER_BUSY;
        // A start refusal returns at once and queues nothing.
        if (refusedAtStart)
            return refusedAtStart;
        ScoreloopLibrary& lib = ScoreloopState();
        SC_Error_t status = completion;
        // A completion switch of 0 with the network down gives status SC_HTTP_SERVER_ERROR, yet
        // the start still returns SC_OK. The failure reaches the game only through the callback.
        if (!status && !StandIn::GetState().networkAvailable)
            status = SC_HTTP_SERVER_ERROR;
        int id = lib.nextRequest++;
        lib.requests[id] = {kind, controller, status};
        // The due pass is the current pass plus the latency, with a negative latency counted as 0.
        // For example, at pass 6 with latency 2 the event is queued at pass 8.
        lib.pending.push_back({id, ScoreloopCurrentPass() + std::max(0, lib.switches.latency)});
        controller->request = id;
        return SC_OK;
    }

    void ScoreloopDropRequests(const void* controller)
    {
        // The request entry stays, so its event is still consumed later, but with no controller it
        // calls nothing.
        ScoreloopLibrary& lib = ScoreloopState();
        for (auto& request : lib.requests)
            if (request.second.controller == controller)
                request.second.controller = nullptr;
    }

    void ScoreloopCompleteUser(SC_UserController* controller)
    {
        // The previous user is freed, so a handle from an earlier GetUser becomes dead. With no
        // player the controller ends up with no user.
        if (controller->user)
            ScoreloopFree(controller->user);
        controller->user = nullptr;
        if (const ScoreloopServiceUser* player = ScoreloopPlayer())
            controller->user = ScoreloopMakeUser(*player);
    }

    void ScoreloopCompleteSubmit(SC_ScoreController* controller, SC_Error_t status)
    {
        ScoreloopLibrary& lib = ScoreloopState();
        SC_Score* score = controller->score;
        // The score is taken off the controller before its reference is dropped.
        controller->score = nullptr;
        ScoreloopServiceUser* player = ScoreloopPlayer();
        if (status == SC_OK && player)
        {
            auto it = player->best.find(score->mode);
            // Only a strictly higher result replaces the stored best. If the best is 40 with stamp
            // 3, a submitted 40 changes nothing, while 41 is stored with the next stamp and the
            // file is rewritten.
            if (it == player->best.end() || score->result > it->second.result)
            {
                player->best[score->mode] = {score->result, lib.nextAt++};
                ScoreloopWriteService();
            }
        }
        // Drops the reference the submit added; the game's own reference keeps the score alive.
        ScoreloopReleaseScore(score);
    }

    void ScoreloopCompleteLoad(SC_ScoresController* controller, SC_Error_t status)
    {
        ScoreloopLibrary& lib = ScoreloopState();
        // The old list is freed first, so scores from the previous GetScores are dead once the
        // next load completes, even a failed one.
        ScoreloopFreeList(controller->list);
        controller->list = nullptr;
        // On failure, or with noScoreList set, the controller is left without a list and GetScores
        // gives null.
        if (status != SC_OK || lib.switches.noScoreList)
            return;
        std::vector<const ScoreloopServiceUser*> ranked;
        for (const ScoreloopServiceUser& user : lib.users)
            if (user.best.count(controller->mode))
                ranked.push_back(&user);
        unsigned int mode = controller->mode;
        // Higher first; of equal results the earlier one ranks first.
        std::stable_sort(ranked.begin(), ranked.end(),
                         [mode](const ScoreloopServiceUser* a, const ScoreloopServiceUser* b) {
                             const ScoreloopBest& x = a->best.at(mode);
                             const ScoreloopBest& y = b->best.at(mode);
                             if (x.result != y.result)
                                 return x.result > y.result;
                             // Entries with equal results and equal stamps keep the service file's
                             // order, since the sort is stable.
                             return x.at < y.at;
                         });
        controller->list = ScoreloopMake<SC_ScoreList>(SCORELOOP_KIND_LIST);
        // Takes at most count entries starting at rank start. For example, seven ranked users with
        // start 5 and count 10 give a two-score list of ranks 5 and 6.
        for (size_t i = controller->start; i < ranked.size() && i - controller->start < controller->count; ++i)
        {
            SC_Score* score = ScoreloopMake<SC_Score>(SCORELOOP_KIND_SCORE);
            score->result = ranked[i]->best.at(mode).result;
            score->mode = mode;
            // The index counts from 0 within this list, not the overall rank, and the formatter's
            // switches go by it.
            score->listIndex = static_cast<int>(controller->list->scores.size());
            // Entries without a login key give scores with no user.
            if (ranked[i]->hasUser)
                score->user = ScoreloopMakeUser(*ranked[i]);
            controller->list->scores.push_back(score);
        }
    }

    template <typename T>
    SC_Error_t ScoreloopCreateController(SC_Client_h client, T** controller, SC_CompletionCallback_t callback,
                                         void* userData, ScoreloopObjectKind kind, int refused)
    {
        // Arguments are checked before the refusal switch, so a bad call gets SC_INVALID_ARGUMENT
        // even while creation is being refused.
        if (!ScoreloopIsLive(client, SCORELOOP_KIND_CLIENT) || !controller || !callback)
            return SC_INVALID_ARGUMENT;
        if (refused)
            return refused;
        T* made = ScoreloopMake<T>(kind);
        made->client = client;
        made->callback = callback;
        made->userData = userData;
        client->controllers.push_back(made);
        *controller = made;
        return SC_OK;
    }

    void ScoreloopForgetController(void* controller)
    {
        // Pending requests are dropped first so that none calls back into the freed controller.
        // The controller is then removed from every live client, since any client may hold it.
        ScoreloopDropRequests(controller);
        for (const auto& object : ScoreloopState().live)
            if (object.second == SCORELOOP_KIND_CLIENT)
            {
                SC_Client* client = static_cast<SC_Client*>(const_cast<void*>(object.first));
                client->controllers.erase(std::remove(client->controllers.begin(), client->controllers.end(), controller),
                                          client->controllers.end());
            }
    }
}

SC_Error_t SC_InitData_InitWithSizeAndVersion(SC_InitData_t* initData, size_t size, unsigned int version)
{
    // The size must equal this struct's size. The whole struct is zeroed before size and version
    // are set.
    if (!initData || size != sizeof(SC_InitData_t))
        return SC_INVALID_ARGUMENT;
    *initData = SC_InitData_t{};
    initData->size = static_cast<unsigned int>(size);
    initData->version = version;
    return SC_OK;
}

SC_Error_t SC_Client_New(SC_Client_h* client, SC_InitData_t* initData, const char* gameIdentifier,
                         const char* gameSecret, const char* gameVersion, const char* currencyCode,
                         const char* languageCode)
{
    if (!client || !initData || initData->size != sizeof(SC_InitData_t) || !gameIdentifier || !gameSecret ||
        !gameVersion || !currencyCode || !languageCode)
        return SC_INVALID_ARGUMENT;
    // Each new client rereads the service file, which discards scores held in memory and loads any
    // switches the file sets.
    ScoreloopReadService();
    // The game id and secret are recorded before the client refusal switch, so they can be read
    // back even when creation is refused.
    ScoreloopState().gameId = gameIdentifier;
    ScoreloopState().gameSecret = gameSecret;
    if (int refused = ScoreloopState().switches.client)
        return refused;
    SC_Client* made = ScoreloopMake<SC_Client>(SCORELOOP_KIND_CLIENT);
    made->formatter = ScoreloopMake<SC_ScoreFormatter>(SCORELOOP_KIND_FORMATTER);
    *client = made;
    return SC_OK;
}

void SC_Client_Release(SC_Client_h client)
{
    if (!ScoreloopIsLive(client, SCORELOOP_KIND_CLIENT))
        return;
    // Works on a copy because each controller release erases itself from client->controllers.
    std::vector<void*> controllers = client->controllers;
    for (void* controller : controllers)
    {
        // The registered kind picks the release call; anything that is not a user or score
        // controller is a scores controller.
        ScoreloopObjectKind kind = ScoreloopState().live.at(controller);
        if (kind == SCORELOOP_KIND_USER_CONTROLLER)
            SC_UserController_Release(static_cast<SC_UserController*>(controller));
        else if (kind == SCORELOOP_KIND_SCORE_CONTROLLER)
            SC_ScoreController_Release(static_cast<SC_ScoreController*>(controller));
        else
            SC_ScoresController_Release(static_cast<SC_ScoresController*>(controller));
    }
    // Scores and formatted strings the game holds stay alive after the client goes.
    ScoreloopFree(client->formatter);
    ScoreloopFree(client);
}

SC_Error_t SC_Client_CreateUserController(SC_Client_h client, SC_UserController_h* controller,
                                          SC_CompletionCallback_t callback, void* userData)
{
    return ScoreloopCreateController(client, controller, callback, userData, SCORELOOP_KIND_USER_CONTROLLER,
                                     ScoreloopState().switches.userController);
}

SC_Error_t SC_Client_CreateScoreController(SC_Client_h client, SC_ScoreController_h* controller,
                                           SC_CompletionCallback_t callback, void* userData)
{
    return ScoreloopCreateController(client, controller, callback, userData, SCORELOOP_KIND_SCORE_CONTROLLER,
                                     ScoreloopState().switches.scoreController);
}

SC_Error_t SC_Client_CreateScoresController(SC_Client_h client, SC_ScoresController_h* controller,
                                            SC_CompletionCallback_t callback, void* userData)
{
    return ScoreloopCreateController(client, controller, callback, userData, SCORELOOP_KIND_SCORES_CONTROLLER,
                                     ScoreloopState().switches.scoresController);
}

// Gives the same formatter on each call. It is owned by the client and freed with it.
SC_Error_t SC_Client_GetScoreFormatter(SC_Client_h client, SC_ScoreFormatter_h* formatter)
{
    if (!ScoreloopIsLive(client, SCORELOOP_KIND_CLIENT) || !formatter)
        return SC_INVALID_ARGUMENT;
    *formatter = client->formatter;
    return SC_OK;
}

void SC_UserController_Release(SC_UserController_h controller)
{
    if (!ScoreloopIsLive(controller, SCORELOOP_KIND_USER_CONTROLLER))
        return;
    // Forgetting comes before freeing, so a pending completion later finds a null controller.
    ScoreloopForgetController(controller);
    if (controller->user)
        ScoreloopFree(controller->user);
    ScoreloopFree(controller);
}

SC_Error_t SC_UserController_RequestUser(SC_UserController_h controller)
{
    if (!ScoreloopIsLive(controller, SCORELOOP_KIND_USER_CONTROLLER))
        return SC_INVALID_ARGUMENT;
    const StandIn::ScoreloopSwitches& sw = ScoreloopState().switches;
    return ScoreloopStart(controller, SCORELOOP_KIND_USER_CONTROLLER, sw.requestUserStart, sw.requestUserCompletion);
}

// Null until a user request has completed. The returned user is replaced, and the old one freed,
// at each later completion.
SC_User_h SC_UserController_GetUser(SC_UserController_h controller)
{
    if (!ScoreloopIsLive(controller, SCORELOOP_KIND_USER_CONTROLLER))
        return nullptr;
    return controller->user;
}

SC_String_h SC_User_GetLogin(SC_User_h user)
{
    // Null for a user without a login. The returned string lives inside the user and dies with it.
    if (!ScoreloopIsLive(user, SCORELOOP_KIND_USER) || !user->hasLogin)
        return nullptr;
    return &user->login;
}

const char* SC_String_GetData(SC_String_h string)
{
    if (!string)
        return nullptr;
    // A user's login lives inside the user; a formatted text is an object of its own.
    if (ScoreloopIsLive(string, SCORELOOP_KIND_STRING))
        return string->text.c_str();
    // A login is recognized by scanning every live user for one whose login field is at this
    // address.
    for (const auto& object : ScoreloopState().live)
        if (object.second == SCORELOOP_KIND_USER && &static_cast<const SC_User*>(object.first)->login == string)
            return string->text.c_str();
    return nullptr;
}

// Only formatted strings are freed. A login handle is ignored because it belongs to its user.
void SC_String_Release(SC_String_h string)
{
    if (ScoreloopIsLive(string, SCORELOOP_KIND_STRING))
        ScoreloopFree(string);
}

// A fresh score has reference count 1, result 0, mode 0, list index -1 and no user.
SC_Error_t SC_Score_New(SC_Score_h* score)
{
    if (!score)
        return SC_INVALID_ARGUMENT;
    *score = ScoreloopMake<SC_Score>(SCORELOOP_KIND_SCORE);
    return SC_OK;
}

// Drops one reference; the score is freed only when no submit still holds it.
void SC_Score_Release(SC_Score_h score)
{
    if (ScoreloopIsLive(score, SCORELOOP_KIND_SCORE))
        ScoreloopReleaseScore(score);
}

SC_Error_t SC_Score_SetResult(SC_Score_h score, double result)
{
    if (!ScoreloopIsLive(score, SCORELOOP_KIND_SCORE))
        return SC_INVALID_ARGUMENT;
    score->result = result;
    return SC_OK;
}

SC_Error_t SC_Score_SetMode(SC_Score_h score, unsigned int mode)
{
    if (!ScoreloopIsLive(score, SCORELOOP_KIND_SCORE))
        return SC_INVALID_ARGUMENT;
    score->mode = mode;
    return SC_OK;
}

// For any handle that is not a live score, the getters return 0, 0 or null.
double SC_Score_GetResult(SC_Score_h score)
{
    return ScoreloopIsLive(score, SCORELOOP_KIND_SCORE) ? score->result : 0.0;
}

unsigned int SC_Score_GetMode(SC_Score_h score)
{
    return ScoreloopIsLive(score, SCORELOOP_KIND_SCORE) ? score->mode : 0u;
}

SC_User_h SC_Score_GetUser(SC_Score_h score)
{
    return ScoreloopIsLive(score, SCORELOOP_KIND_SCORE) ? score->user : nullptr;
}

void SC_ScoreController_Release(SC_ScoreController_h controller)
{
    if (!ScoreloopIsLive(controller, SCORELOOP_KIND_SCORE_CONTROLLER))
        return;
    ScoreloopForgetController(controller);
    // Releasing during a submit drops the reference the submit held. The dropped request still
    // completes later but updates no best and calls nothing.
    if (controller->score)
        ScoreloopReleaseScore(controller->score);
    ScoreloopFree(controller);
}

SC_Error_t SC_ScoreController_SubmitScore(SC_ScoreController_h controller, SC_Score_h score)
{
    if (!ScoreloopIsLive(controller, SCORELOOP_KIND_SCORE_CONTROLLER) || !ScoreloopIsLive(score, SCORELOOP_KIND_SCORE))
        return SC_INVALID_ARGUMENT;
    const StandIn::ScoreloopSwitches& sw = ScoreloopState().switches;
    SC_Error_t started =
        ScoreloopStart(controller, SCORELOOP_KIND_SCORE_CONTROLLER, sw.submitScoreStart, sw.submitScoreCompletion);
    if (started == SC_OK)
    {
        // The reference is added only when the request started, matching the release made at
        // completion.
        ++score->references;
        controller->score = score;
    }
    return started;
}

void SC_ScoresController_Release(SC_ScoresController_h controller)
{
    if (!ScoreloopIsLive(controller, SCORELOOP_KIND_SCORES_CONTROLLER))
        return;
    ScoreloopForgetController(controller);
    // The list is freed together with its scores.
    ScoreloopFreeList(controller->list);
    ScoreloopFree(controller);
}

SC_Error_t SC_ScoresController_SetSearchList(SC_ScoresController_h controller, int searchList)
{
    // Only the global list is accepted, and nothing is stored because no other list is served.
    if (!ScoreloopIsLive(controller, SCORELOOP_KIND_SCORES_CONTROLLER) || searchList != SC_SCORE_SEARCH_LIST_GLOBAL)
        return SC_INVALID_ARGUMENT;
    return SC_OK;
}

SC_Error_t SC_ScoresController_SetTimeInterval(SC_ScoresController_h controller, int timeInterval)
{
    // Only the global interval is accepted, and nothing is stored.
    if (!ScoreloopIsLive(controller, SCORELOOP_KIND_SCORES_CONTROLLER) || timeInterval != SC_TIME_INTERVAL_GLOBAL)
        return SC_INVALID_ARGUMENT;
    return SC_OK;
}

SC_Error_t SC_ScoresController_SetMode(SC_ScoresController_h controller, unsigned int mode)
{
    if (!ScoreloopIsLive(controller, SCORELOOP_KIND_SCORES_CONTROLLER))
        return SC_INVALID_ARGUMENT;
    // The mode is read at completion, so a change between LoadRange and the completion changes
    // what gets ranked.
    controller->mode = mode;
    return SC_OK;
}

SC_Error_t SC_ScoresController_LoadRange(SC_ScoresController_h controller, unsigned int start, unsigned int count)
{
    if (!ScoreloopIsLive(controller, SCORELOOP_KIND_SCORES_CONTROLLER) || count == 0)
        return SC_INVALID_ARGUMENT;
    const StandIn::ScoreloopSwitches& sw = ScoreloopState().switches;
    SC_Error_t started =
        ScoreloopStart(controller, SCORELOOP_KIND_SCORES_CONTROLLER, sw.loadRangeStart, sw.loadRangeCompletion);
    // The range is stored only when the request started. A busy or refused call leaves the range
    // of the request already in flight.
    if (started == SC_OK)
    {
        controller->start = start;
        controller->count = count;
    }
    return started;
}

SC_ScoreList_h SC_ScoresController_GetScores(SC_ScoresController_h controller)
{
    // Null until a load has completed with a list, and null again after a failed load.
    return ScoreloopIsLive(controller, SCORELOOP_KIND_SCORES_CONTROLLER) ? controller->list : nullptr;
}

unsigned int SC_ScoreList_GetScoresCount(SC_ScoreList_h list)
{
    return ScoreloopIsLive(list, SCORELOOP_KIND_LIST) ? static_cast<unsigned int>(list->scores.size()) : 0u;
}

SC_Score_h SC_ScoreList_GetScore(SC_ScoreList_h list, unsigned int index)
{
    // An index past the end gives null.
    if (!ScoreloopIsLive(list, SCORELOOP_KIND_LIST) || index >= list->scores.size())
        return nullptr;
    return list->scores[index];
}

SC_Error_t SC_ScoreFormatter_FormatScore(SC_ScoreFormatter_h formatter, SC_Score_h score, int format,
                                         SC_String_h* text)
{
    if (!ScoreloopIsLive(formatter, SCORELOOP_KIND_FORMATTER) || !ScoreloopIsLive(score, SCORELOOP_KIND_SCORE) ||
        format != SC_SCORE_FORMAT_DEFAULT || !text)
        return SC_INVALID_ARGUMENT;
    const StandIn::ScoreloopSwitches& sw = ScoreloopState().switches;
    // Only scores from a list can be made to fail, by their position. A game-made score's -1 is
    // guarded so it never matches.
    if (score->listIndex >= 0 && score->listIndex == sw.formatFailsAt)
        return SC_REQUEST_FAILED;
    SC_String* made = ScoreloopMake<SC_String>(SCORELOOP_KIND_STRING);
    // A text from formattedTexts at the list position takes the place of the computed text.
    if (score->listIndex >= 0 && static_cast<size_t>(score->listIndex) < sw.formattedTexts.size())
        made->text = sw.formattedTexts[static_cast<size_t>(score->listIndex)];
    else
    {
        // A result the game set out of all proportion is shown as none rather than cast.
        const double metres = std::floor(score->result);
        // For example, 12.7 floors to 12 and gives "12 m", -0.5 gives "-1 m", and 1e20 gives "0
        // m".
        const bool fits = std::isfinite(metres) && std::fabs(metres) < SCORELOOP_RESULT_LIMIT;
        made->text = std::to_string(fits ? static_cast<long long>(metres) : 0LL) + " m";
    }
    *text = made;
    // The caller owns the string and frees it with SC_String_Release.
    return SC_OK;
}

int SC_HandleBPSEvent(SC_InitData_t*, bps_event_t* event)
{
    StandIn::State& s = StandIn::GetState();
    // In claim-all mode every call, even one with a null or foreign event, is counted and reported
    // as handled without being looked at.
    if (s.scoreloopClaimsAll)
    {
        ++s.scoreloopClaimed;
        return SC_EVENT_HANDLED;
    }
    if (!event || event->domain != StandIn::DOMAIN_SCORELOOP)
        return SC_EVENT_NOT_HANDLED;
    ScoreloopLibrary& lib = ScoreloopState();
    auto it = lib.requests.find(event->scoreloopRequest);
    // An id with no request, such as one queued before ResetScoreloop, is still claimed but does
    // nothing.
    if (it == lib.requests.end())
        return SC_EVENT_HANDLED;
    // The request is copied before it is erased, because erasing destroys the entry the iterator
    // points at.
    ScoreloopRequest request = it->second;
    lib.requests.erase(it);
    // The controller was released while waiting, so there is nothing to complete.
    if (!request.controller)
        return SC_EVENT_HANDLED;
    ScoreloopControllerBase* controller = nullptr;
    switch (request.controllerKind)
    {
    case SCORELOOP_KIND_USER_CONTROLLER:
    {
        SC_UserController* users = static_cast<SC_UserController*>(request.controller);
        ScoreloopCompleteUser(users);
        controller = users;
        break;
    }
    case SCORELOOP_KIND_SCORE_CONTROLLER:
    {
        SC_ScoreController* scores = static_cast<SC_ScoreController*>(request.controller);
        ScoreloopCompleteSubmit(scores, request.status);
        controller = scores;
        break;
    }
    // Requests come only from the three controller kinds, so this case is the scores controller.
    default:
    {
        SC_ScoresController* lists = static_cast<SC_ScoresController*>(request.controller);
        ScoreloopCompleteLoad(lists, request.status);
        controller = lists;
        break;
    }
    }
    // Cleared before the callback so that the callback may start the next request on the same
    // controller without getting SC_CONTROLLER_BUSY.
    controller->request = 0;
    controller->callback(controller->userData, request.status);
    return SC_EVENT_HANDLED;
}

namespace StandIn
{
    void SetScoreloopClaimsAllEvents(bool claims) { GetState().scoreloopClaimsAll = claims; }

    int ScoreloopEventsClaimed() { return GetState().scoreloopClaimed; }

    ScoreloopSwitches& ScoreloopSwitchesInUse() { return ScoreloopState().switches; }

    void SetScoreloopServicePath(const std::string& path) { ScoreloopState().servicePath = path; }

    // Counts every registered object except formatters, one of which each client holds until it is
    // released.
    int ScoreloopLiveObjects()
    {
        int count = 0;
        for (const auto& object : ScoreloopState().live)
            if (object.second != SCORELOOP_KIND_FORMATTER)
                ++count;
        return count;
    }

    // Moves the pass on without presenting a frame, which brings due completions one pass nearer.
    void ScoreloopNextPass() { ++ScoreloopState().extraPasses; }

    std::string ScoreloopGameId() { return ScoreloopState().gameId; }

    std::string ScoreloopGameSecret() { return ScoreloopState().gameSecret; }

    // Turns every pending completion due at or before the current pass into a queued event. Later
    // ones stay pending in their order, and a second call in the same pass does nothing.
    void ReleaseScoreloopCompletions()
    {
        ScoreloopLibrary& lib = ScoreloopState();
        int pass = ScoreloopCurrentPass();
        if (lib.lastReleasePass == pass)
            return;
        lib.lastReleasePass = pass;
        std::vector<std::pair<int, int>> waiting;
        for (const auto& entry : lib.pending)
        {
            if (entry.second > pass)
            {
                waiting.push_back(entry);
                continue;
            }
            bps_event_t e = {};
            e.domain = DOMAIN_SCORELOOP;
            e.windowState = BPS_FAILURE;
            e.scoreloopRequest = entry.first;
            GetState().queue.push_back(e);
        }
        lib.pending.swap(waiting);
    }

    // Objects still alive stay alive (the game may hold them); only the service, the
    // switches and the queue of completions start anew.
    void ResetScoreloop()
    {
        ScoreloopLibrary& lib = ScoreloopState();
        // Switches go back to their defaults and the service path to its default name.
        lib.switches = ScoreloopSwitches();
        lib.servicePath = "scoreloop.json";
        lib.users.clear();
        lib.nextAt = 1;
        // Controllers with a request in flight have it cleared. Their events are gone, so they
        // would otherwise stay busy for good.
        for (auto& request : lib.requests)
            if (request.second.controller)
                static_cast<ScoreloopControllerBase*>(request.second.controller)->request = 0;
        lib.requests.clear();
        lib.pending.clear();
        lib.extraPasses = 0;
        lib.lastReleasePass = -1;
    }
}
