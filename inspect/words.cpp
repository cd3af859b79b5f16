/*
 * Passes each call straight on to the transform's function of the same name.
 */
#include "inspect/words.h"

#include "fft/words.h"

namespace inspect {

const char* Tr(const char* lpszSource) { return fft::Tr(lpszSource); }

std::string Words(const char* lpszForm, std::initializer_list<std::string> args) { return fft::Words(lpszForm, args); }

} // namespace inspect
