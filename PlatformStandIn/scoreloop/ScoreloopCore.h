#pragma once
// Desktop stand-in for the Scoreloop client library: the calls the game makes, over a
// local service kept in a JSON file in the run folder ("scoreloop.json"). No thread, no
// network: a started request completes as an event of the library's own domain in the
// platform event queue some passes later, and SC_HandleBPSEvent runs its completion.

#include <cstddef>

#include "PlatformStandIn/bps/bps.h"

typedef int SC_Error_t;

enum
{
    SC_OK = 0,
    // Our own: a null or stale handle, or an argument out of range.
    SC_INVALID_ARGUMENT = 1,
    // Our own: the controller still has a request in flight.
    SC_CONTROLLER_BUSY = 2,
    SC_PAL_INITIALIZATION_FAILED = 4,
    SC_HTTP_SERVER_ERROR = 100,
    SC_REQUEST_FAILED = 101,
    SC_INVALID_USER_DATA = 300,
};

enum
{
    SC_EVENT_HANDLED = 0,
    SC_EVENT_NOT_HANDLED = 1,
};

enum
{
    SC_SCORE_SEARCH_LIST_GLOBAL = 0,
};

enum
{
    SC_TIME_INTERVAL_GLOBAL = 0,
};

enum
{
    SC_SCORE_FORMAT_DEFAULT = 0,
};

// The client start-up record: 32 bytes.
struct SC_InitData_t
{
    unsigned int size;
    unsigned int version;
    int runLoopType;
    int reserved[5];
};

typedef struct SC_Client* SC_Client_h;
typedef struct SC_UserController* SC_UserController_h;
typedef struct SC_ScoreController* SC_ScoreController_h;
typedef struct SC_ScoresController* SC_ScoresController_h;
typedef struct SC_Score* SC_Score_h;
typedef struct SC_ScoreList* SC_ScoreList_h;
typedef struct SC_User* SC_User_h;
typedef struct SC_String* SC_String_h;
typedef struct SC_ScoreFormatter* SC_ScoreFormatter_h;

typedef void (*SC_CompletionCallback_t)(void* userData, SC_Error_t status);

// Fills the record with defaults; SC_INVALID_ARGUMENT unless size is the record's size.
SC_Error_t SC_InitData_InitWithSizeAndVersion(SC_InitData_t* initData, size_t size, unsigned int version);

// Reads the service file. Any identifier and secret text serves; null ones do not.
SC_Error_t SC_Client_New(SC_Client_h* client, SC_InitData_t* initData, const char* gameIdentifier,
                         const char* gameSecret, const char* gameVersion, const char* currencyCode,
                         const char* languageCode);
// Releases the client and the controllers it made.
void SC_Client_Release(SC_Client_h client);
SC_Error_t SC_Client_CreateUserController(SC_Client_h client, SC_UserController_h* controller,
                                          SC_CompletionCallback_t callback, void* userData);
SC_Error_t SC_Client_CreateScoreController(SC_Client_h client, SC_ScoreController_h* controller,
                                           SC_CompletionCallback_t callback, void* userData);
SC_Error_t SC_Client_CreateScoresController(SC_Client_h client, SC_ScoresController_h* controller,
                                            SC_CompletionCallback_t callback, void* userData);
// The client's formatter, owned by the client.
SC_Error_t SC_Client_GetScoreFormatter(SC_Client_h client, SC_ScoreFormatter_h* formatter);

void SC_UserController_Release(SC_UserController_h controller);
SC_Error_t SC_UserController_RequestUser(SC_UserController_h controller);
// The user of the last completed request, owned by the controller; null before.
SC_User_h SC_UserController_GetUser(SC_UserController_h controller);

// The login, owned by the user; null when the user has none.
SC_String_h SC_User_GetLogin(SC_User_h user);
const char* SC_String_GetData(SC_String_h string);
void SC_String_Release(SC_String_h string);

SC_Error_t SC_Score_New(SC_Score_h* score);
void SC_Score_Release(SC_Score_h score);
SC_Error_t SC_Score_SetResult(SC_Score_h score, double result);
SC_Error_t SC_Score_SetMode(SC_Score_h score, unsigned int mode);
double SC_Score_GetResult(SC_Score_h score);
unsigned int SC_Score_GetMode(SC_Score_h score);
// The score's user, owned by the score; null for a score without one.
SC_User_h SC_Score_GetUser(SC_Score_h score);

void SC_ScoreController_Release(SC_ScoreController_h controller);
// The controller keeps its own reference to the score until the completion.
SC_Error_t SC_ScoreController_SubmitScore(SC_ScoreController_h controller, SC_Score_h score);

void SC_ScoresController_Release(SC_ScoresController_h controller);
SC_Error_t SC_ScoresController_SetSearchList(SC_ScoresController_h controller, int searchList);
SC_Error_t SC_ScoresController_SetTimeInterval(SC_ScoresController_h controller, int timeInterval);
SC_Error_t SC_ScoresController_SetMode(SC_ScoresController_h controller, unsigned int mode);
// Loads the scores ranked start .. start + count - 1 of the controller's mode, best first.
SC_Error_t SC_ScoresController_LoadRange(SC_ScoresController_h controller, unsigned int start, unsigned int count);
// The list of the last successful load, owned by the controller; null before or after a failed one.
SC_ScoreList_h SC_ScoresController_GetScores(SC_ScoresController_h controller);

unsigned int SC_ScoreList_GetScoresCount(SC_ScoreList_h list);
// Owned by the list; null past the end.
SC_Score_h SC_ScoreList_GetScore(SC_ScoreList_h list, unsigned int index);

// A new string holding the result in whole metres and " m".
SC_Error_t SC_ScoreFormatter_FormatScore(SC_ScoreFormatter_h formatter, SC_Score_h score, int format,
                                         SC_String_h* text);

// SC_EVENT_HANDLED for events of the library's own domain, whose completions it runs here.
int SC_HandleBPSEvent(SC_InitData_t* initData, bps_event_t* event);
