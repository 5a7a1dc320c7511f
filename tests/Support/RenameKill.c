/* Preloaded into a game run (LD_PRELOAD): the C library's rename, which stops the process
 * with SIGKILL right after the Nth rename onto a name ending in RENAME_KILL_SUFFIX has
 * landed (N = RENAME_KILL_AFTER): a kill between two renames of a save, at one exact
 * point. Without RENAME_KILL_AFTER every rename is passed through unchanged. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>

typedef int (*RenameFunction)(const char*, const char*);

static int EndsWith(const char* text, const char* suffix)
{
    const size_t length = strlen(text), suffixLength = strlen(suffix);
    return length >= suffixLength && strcmp(text + length - suffixLength, suffix) == 0;
}

int rename(const char* from, const char* to)
{
    static RenameFunction next;
    static int landed;
    if (!next)
        next = (RenameFunction)dlsym(RTLD_NEXT, "rename");
    const int result = next(from, to);
    const char* after = getenv("RENAME_KILL_AFTER");
    const char* suffix = getenv("RENAME_KILL_SUFFIX");
    if (result == 0 && after && EndsWith(to, suffix ? suffix : "") && __atomic_add_fetch(&landed, 1, __ATOMIC_SEQ_CST) == atoi(after))
        raise(SIGKILL);
    return result;
}
