#pragma once
// The profile file's text: an INI file of sections ("[Recent File List]") and entries
// ("File1=/home/me/a.txt"), read and written as bytes. Reading understands the forms that
// earlier versions wrote through the toolkit's settings class: section names and keys with
// %-escapes ("[Recent%20File%20List]"), quoted values with backslash escapes, "@@" for a
// leading "@". Writing changes only the entries it is asked to change and keeps every other
// line of the file (comments, other sections, entries it does not know) as it was. A UTF-8
// byte-order mark at the start is read past and kept. Reading and writing take time in
// proportion to the file's length.

#include "framework/core/cstring.h"
#include "framework/core/types.h"

#include <cstddef>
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
        std::string name; // the section's or the entry's name, escapes undone
        std::string text; // the line as written, without its line break
    };
    // Takes out every entry of key in section except the line nKeep.
    void Drop(const std::string& section, const std::string& key, std::size_t nKeep);
    std::vector<Line> m_lines;
    bool m_bFinalBreak{true};
    bool m_bBom{false}; // the file began with a UTF-8 byte-order mark
};

// A value as the profile writes it: as it is when it needs no quoting, else quoted with
// backslash escapes.
std::string ProfileEscape(const std::string& value);

// The largest profile file that is read: no real profile comes near it, and a larger file is
// treated as damaged. Nothing larger is ever written.
inline constexpr std::size_t kMaxProfileSize = 1024 * 1024;

// Reading the profile file: it is not there, it was read, or there is a problem with it.
enum class ProfileState { missing, read, problem };
// The profile file's text as it is now, read into text. A problem (the file cannot be read,
// is not a plain file, is far too large or is damaged) is described in *pstrProblem.
ProfileState ReadProfileFile(const CString& path, ProfileText& text, CString* pstrProblem);

// Makes the profile's folder and those above it that are missing, each readable by the user
// alone (0700), as the base-directory rules ask of settings folders; folders that are there
// keep their permissions. 0, or the system's error number.
int MakeProfileFolders(const std::string& folder);

// How long a run waits for a lock on the profile that another run holds. A run holds it
// only while it reads and writes the file, never while a box is up.
inline constexpr int kProfileLockWaitSeconds = 10;

// The exclusive lock on a profile file, held for as long as this object lives: runs of the
// program that end at the same moment (two windows at a logout) then apply their changes
// one after the other, each over what the other wrote. The lock is on a file of its own
// beside the profile (the profile itself is replaced at every write), which stays there.
// When that lock cannot be had (the lock file cannot be opened, is a folder, or another run
// holds its lock past the wait), the lock of the profile's folder is taken in its place, so
// that runs which fail on the lock file in the same way still take turns. The changes are
// written either way; what stood in the way is for the user to hear.
class ProfileLock {
public:
    explicit ProfileLock(const std::string& profilePath);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    // What kept the lock file's lock from this run: 0 when it was had, EWOULDBLOCK when
    // another run held it for the whole wait, else the system's error number.
    int LockFileError() const { return m_nLockFileError; }
    // TRUE when the folder's lock is held in place of the lock file's; FALSE when this run
    // holds the lock file's lock, or no lock at all.
    BOOL IsFolderLock() const { return m_bFolder ? TRUE : FALSE; }
    const std::string& LockFilePath() const { return m_strLockPath; }

private:
    std::string m_strLockPath;
    int m_fd{-1};
    int m_nLockFileError{0};
    bool m_bFolder{false};
};

} // namespace afx
