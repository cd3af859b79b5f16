#include "inspect/words.h"

#include <vector>

namespace inspect {

namespace {
Translation g_translate = nullptr;
} // namespace

void SetTranslation(Translation translate) { g_translate = translate; }

const char* Tr(const char* lpszSource) { return g_translate != nullptr ? g_translate(lpszSource) : lpszSource; }

std::string Words(const char* lpszForm, std::initializer_list<std::string> args)
{
    const char* form = g_translate != nullptr ? g_translate(lpszForm) : lpszForm;
    const std::vector<std::string> values(args);
    std::string out;
    for (const char* p = form; p != nullptr && *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
            const std::size_t i = static_cast<std::size_t>(p[1] - '1');
            if (i < values.size())
                out += values[i];
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

} // namespace inspect
