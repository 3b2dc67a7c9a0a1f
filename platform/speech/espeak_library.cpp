/*
 * Gives the program one shared LazyLibrary object for espeak-ng and defines, under espeak-ng's own
 * names, the functions the speech code calls. Callers include the usual espeak-ng header and call
 * as if the library were linked in; each definition goes through espeak_library(). A further
 * espeak-ng call needs an ALIBI_ESPEAK line here first.
 */
#include "platform/speech/espeak_library.hpp"

#include <espeak-ng/espeak_ng.h>

namespace platform {

LazyLibrary& espeak_library() {
    // Built on the first call, and C++ makes that safe from several threads at once, so callers
    // need not care about start-up order.
    static LazyLibrary library(ALIBI_ESPEAK_NG_LIBRARY, ALIBI_ESPEAK_NG_PACKAGE);
    return library;
}

}  // namespace platform

// The espeak-ng functions in use; one that is missing here fails the link, which names it.
#define ALIBI_ESPEAK(ret, name, params, args) \
    ALIBI_LAZY_FUNCTION(platform::espeak_library(), ret, name, params, args)

// The types in each entry must match the espeak-ng header included above, and the last list
// repeats the parameter names in order, since those are passed on.
ALIBI_ESPEAK(void, espeak_ng_InitializePath, (const char* path), (path))
ALIBI_ESPEAK(espeak_ng_STATUS, espeak_ng_Initialize, (espeak_ng_ERROR_CONTEXT * context), (context))
ALIBI_ESPEAK(void, espeak_ng_ClearErrorContext, (espeak_ng_ERROR_CONTEXT * context), (context))
ALIBI_ESPEAK(espeak_ng_STATUS, espeak_ng_InitializeOutput,
             (espeak_ng_OUTPUT_MODE output_mode, int buffer_length, const char* device),
             (output_mode, buffer_length, device))
ALIBI_ESPEAK(int, espeak_ng_GetSampleRate, (void), ())
ALIBI_ESPEAK(void, espeak_ng_GetStatusCodeMessage, (espeak_ng_STATUS status, char* buffer, size_t length),
             (status, buffer, length))
ALIBI_ESPEAK(void, espeak_SetSynthCallback, (t_espeak_callback * callback), (callback))
ALIBI_ESPEAK(espeak_ng_STATUS, espeak_ng_SetVoiceByName, (const char* name), (name))
ALIBI_ESPEAK(espeak_ng_STATUS, espeak_ng_SetParameter, (espeak_PARAMETER parameter, int value, int relative),
             (parameter, value, relative))
ALIBI_ESPEAK(espeak_ng_STATUS, espeak_ng_Synthesize,
             (const void* text, size_t size, unsigned int position, espeak_POSITION_TYPE position_type,
              unsigned int end_position, unsigned int flags, unsigned int* unique_identifier, void* user_data),
             (text, size, position, position_type, end_position, flags, unique_identifier, user_data))
