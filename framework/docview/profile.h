#pragma once
// The profile file's text: an INI file of sections ("[Recent File List]") and entries
// ("File1=/home/me/a.txt"), read and written as bytes. Reading understands the forms that
// earlier versions wrote through the toolkit's settings class: section names and keys with
// %-escapes ("[Recent%20File%20List]"), quoted values with backslash escapes, "@@" for a
// leading "@". Writing changes only the entries it is asked to change and keeps every other
// line of the file (comments, other sections, entries it does not know) as it was.

#include <optional>
#include <string>
#include <vector>

namespace afx {

class ProfileText {
public:
    // Reads the text of a profile file. FALSE when it is no profile at all (it holds a NUL
    // byte, or a section line that does not close): such a file is damaged.
    BOOL Parse(const std::string& bytes);

    // The value of key in section as a single string, unescaped; nullopt when there is no
    // such entry or its value is not one string (a list, a typed value).
    std::optional<std::string> Get(const std::string& section, const std::string& key) const;
    // Gives key in section this value: in place where the entry is, else as a new last entry
    // of the section (a new section at the end when there is none). The section's line is
    // written with its name as it stands.
    void Set(const std::string& section, const std::string& key, const std::string& value);
    // Takes the entry out, when there is one.
    void Remove(const std::string& section, const std::string& key);

    std::string Text() const;

private:
    struct Line {
        enum Kind { other, section, entry } kind{other};
        std::string name;  // the section's or the entry's name, escapes undone
        std::string text;  // the line as written, without its line break
    };
    // Which section each line belongs to, by the index of its section line (-1 before any).
    int SectionOf(std::size_t nLine) const;
    std::vector<Line> m_lines;
    bool m_bFinalBreak{true};
};

// A value as the profile writes it: as it is when it needs no quoting, else quoted with
// backslash escapes.
std::string ProfileEscape(const std::string& value);

} // namespace afx
