/*
 * Opens the SDL library once, under one lock, and looks up every function of SDL_FUNCTIONS into
 * one table, which is handed out only when all of them were found. SetSdlLibrary swaps the file
 * name and clears the table, so the next Sdl() call tries again.
 */
#include "audio/SdlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace {

std::mutex Lock;
QByteArray LibraryName = SdlLibraryName;
bool Tried = false;
TSdl Found;
bool Complete = false;

}  // namespace

const TSdl* Sdl() {
    const std::lock_guard<std::mutex> hold(Lock);
    if (!Tried) {
        Tried = true;
        // Kept open for the run: SDL keeps threads and state of its own.
        if (void* library = dlopen(LibraryName.constData(), RTLD_NOW | RTLD_LOCAL)) {
            Complete = true;
#define SDL_FIND(name)                                                       \
    Found.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
    Complete = Complete && Found.name;
            // Each expansion looks up one symbol; one missing symbol leaves Complete false, and
            // with it the whole table.
            SDL_FUNCTIONS(SDL_FIND)
#undef SDL_FIND
        }
    }
    return Complete ? &Found : nullptr;
}

void SetSdlLibrary(const QByteArray& fileName) {
    const std::lock_guard<std::mutex> hold(Lock);
    LibraryName = fileName.isEmpty() ? QByteArray(SdlLibraryName) : fileName;
    Tried = false;
    Complete = false;
    Found = {};
}
