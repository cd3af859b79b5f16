/*
 * Turns the text of the fixed-point options into settings, and computed figures back into text.
 * The parsers answer with a bool, and the caller reports the failure. The writers build whole
 * strings in memory and open no file, so the caller decides where the text goes. Most of their
 * lines go through Line, with doubles formatted by Number. The table report is handled
 * differently: new lines are spliced into a report that is already finished.
 */
#include "tools/render/fixed.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fft/tableorigin.h"

namespace render {

// Parts left out keep what choice held on entry, so the caller's defaults apply to them. Each part
// is stored as soon as it is accepted, so after a false result choice may hold some new values and
// is not to be used.
bool ParseFixedChoice(const std::string& text, fft::FixedChoice& choice, const char*& why)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t colon = text.find(':', from);
        // A trailing colon yields an empty last part: "q15:" splits into "q15" and an empty
        // schedule, which is then refused. One part is pushed even for empty text, so parts[0]
        // exists.
        parts.push_back(text.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
        if (colon == std::string::npos)
            break;
        from = colon + 1;
    }
    if (parts.size() > 4) {
        why = "'--fixed' の値 '%1' は使えません: 形式:予定:丸め:桁あふれ の 4 つまでの部分で指定してください";
        return false;
    }
    if (parts[0] == "q15")
        choice.width = fft::FixedWidth::q15;
    else if (parts[0] == "q31")
        choice.width = fft::FixedWidth::q31;
    else {
        why = "'--fixed' の値 '%1' は使えません: 形式 q15 か q31 を指定してください";
        return false;
    }
    // Digit i of a written schedule sets halve[i], so 1111100000 sets the first five entries and
    // clears the other five.
    if (parts.size() > 1) {
        const std::string& s = parts[1];
        if (s == "all")
            choice.halve.fill(true);
        else if (s == "none")
            choice.halve.fill(false);
        else if (s.size() == static_cast<std::size_t>(fft::kStages) && s.find_first_not_of("01") == std::string::npos)
            for (int i = 0; i < fft::kStages; ++i)
                choice.halve[static_cast<std::size_t>(i)] = s[static_cast<std::size_t>(i)] == '1';
        else {
            why =
                "'--fixed' の値 '%1' は使えません: 予定は all、none、または 0 と 1 の 10 桁 (1 の段で半分にする) です";
            return false;
        }
    }
    if (parts.size() > 2) {
        if (parts[2] != "round" && parts[2] != "trunc") {
            why = "'--fixed' の値 '%1' は使えません: 丸めは round か trunc です";
            return false;
        }
        choice.round = parts[2] == "round";
    }
    if (parts.size() > 3) {
        if (parts[3] != "sat" && parts[3] != "wrap") {
            why = "'--fixed' の値 '%1' は使えません: 桁あふれは sat か wrap です";
            return false;
        }
        choice.saturate = parts[3] == "sat";
    }
    return true;
}

bool ParseFixedScale(const std::string& text, double& scale)
{
    // strtod alone would also take leading spaces, "inf", "nan" and hexadecimal, so the characters
    // are limited first.
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos)
        return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The end test refuses text read only in part, such as "1e" or "2-3"; 1e400 overflows to
    // infinity and fails isfinite.
    if (end != text.c_str() + text.size() || !std::isfinite(v) || !(v > 0.0))
        return false;
    scale = v;
    return true;
}

namespace {

void Line(std::string& out, const char* name, const std::string& value)
{
    out += name;
    out += ' ';
    out += value;
    out += '\n';
}

std::string Number(double v)
{
    char buf[40];
    // Seventeen significant digits let a double read back as the same value.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

} // namespace

std::string FixedFiguresAsText(const inspect::FixedFigures& figures)
{
    const fft::FixedChoice& choice = figures.choice;
    const fft::FixedTransform& fixed = figures.fixed;
    const fft::FixedStageFigures& f = figures.stages;

    // Written as digits whatever the user typed, so "all" comes out as ones, a form
    // ParseFixedChoice also reads.
    std::string schedule;
    for (const bool h : choice.halve)
        schedule += h ? '1' : '0';
    std::string out;
    Line(out, "fixed_format", choice.width == fft::FixedWidth::q15 ? "q15" : "q31");
    Line(out, "fixed_schedule", schedule);
    Line(out, "fixed_rounding", choice.round ? "round" : "trunc");
    Line(out, "fixed_overflow", choice.saturate ? "sat" : "wrap");
    Line(out, "fixed_input_scale", Number(fft::InputScale(choice)));
    Line(out, "input_format", fft::FormatAfter(choice, 0));
    Line(out, "saturations_input", std::to_string(fixed.inputSaturations));
    Line(out, "saturations_table", std::to_string(fixed.tableSaturations));
    char name[40];
    for (int s = 1; s <= fft::kStages; ++s) {
        const auto i = static_cast<std::size_t>(s);
        std::snprintf(name, sizeof name, "snr_double_%d", s);
        Line(out, name, Number(f.snrDouble[i]));
        std::snprintf(name, sizeof name, "snr_exact_%d", s);
        Line(out, name, Number(f.snrExact[i]));
        std::snprintf(name, sizeof name, "saturations_%d", s);
        Line(out, name, std::to_string(fixed.saturations[i]));
        std::snprintf(name, sizeof name, "wraps_%d", s);
        Line(out, name, std::to_string(fixed.wraps[i]));
        std::snprintf(name, sizeof name, "largest_%d", s);
        Line(out, name, Number(f.largest[i]));
        std::snprintf(name, sizeof name, "format_%d", s);
        Line(out, name, fft::FormatAfter(choice, s));
    }
    Line(out, "output_format", fft::FormatAfter(choice, fft::kStages));
    return out;
}

std::string FixedStepsAsCsv(const fft::FixedTransform& fixed)
{
    std::string out = "step,index,real,imag\n";
    char row[96];
    for (int s = 0; s <= fft::kStages; ++s)
        for (int n = 0; n < fft::kSize; ++n) {
            // The steps lie one after another in a flat array, step 0 first: with 1024 points,
            // step 2 and index 5 is entry 2 * 1024 + 5 = 2053.
            const auto at = static_cast<std::size_t>(s) * fft::kSize + static_cast<std::size_t>(n);
            std::snprintf(row, sizeof row, "%d,%d,%lld,%lld\n", s, n, static_cast<long long>(fixed.real[at]),
                          static_cast<long long>(fixed.imag[at]));
            out += row;
        }
    return out;
}

std::string WithTableOrigin(const std::string& report, const double* pInput, const double* pTrig)
{
    const fft::TableOriginReport origin = fft::FindTableOrigin(pTrig);
    std::string lines = std::string("table_origin ") + fft::TableOriginName(origin.origin) +
                        "\ntable_origin_evidence " + origin.evidence + "\n";
    for (const fft::TableCost& c : fft::TableCosts(pInput, pTrig)) {
        std::string name = std::string("table_cost_") + c.name;
        std::replace(name.begin(), name.end(), '-', '_');
        Line(lines, name.c_str(), Number(c.dWholeRel));
    }
    // Among the 'name value' lines, before the worst rows' CSV header.
    std::size_t at = report.rfind("\nrow,");
    // The search finds the newline before "row,", and the + 1 leaves it with the line above. A
    // report that starts with "row," has no such newline and gets the lines at 0; without a header
    // they go at the end.
    at = at == std::string::npos ? (report.rfind("row,", 0) == 0 ? 0 : report.size()) : at + 1;
    return report.substr(0, at) + lines + report.substr(at);
}

} // namespace render
