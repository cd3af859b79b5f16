/*
 * Reads and edits the text of an INI-style profile, and guards its file with a lock.
 * ReadProfileFile takes in the bytes and hands them to ProfileText::Parse, which splits them into
 * lines that carry a decoded name beside the raw text. Get decodes a value only when asked, Set
 * and Remove change that list of lines, and Text joins it into bytes again, so untouched lines
 * come out as they went in. ProfileEscape and UnescapeValue are a pair: what one writes the other
 * must read back. The folder has to exist before a ProfileLock is made, so MakeProfileFolders
 * comes first.
 */
#include "framework/docview/profile.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "framework/core/fileio.h"
#include "framework/core/resources.h"

namespace afx {
namespace {
// Gives 0 to 15, or -1 for any other character; callers take the negative result as the end of an
// escape or as a malformed one.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Picks one to four bytes by the size of cp: 0x3042 takes the third branch and becomes E3 81 82. A
// number above 0x10FFFF appends nothing.
void AppendUtf8(std::string& out, unsigned long cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x110000) {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A section name or key with its %-escapes undone: "%20" is a byte, "%U3042" a character.
std::string UnescapeName(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The escape is six characters long, so i + 6 may equal the size when it ends the name.
        if (s[i] == '%' && i + 6 <= s.size() && (s[i + 1] == 'U' || s[i + 1] == 'u')) {
            unsigned long cp = 0;
            bool ok = true;
            for (std::size_t k = i + 2; k < i + 6; ++k) {
                const int h = HexValue(s[k]);
                ok = ok && h >= 0;
                cp = cp * 16 + static_cast<unsigned long>(h < 0 ? 0 : h);
            }
            // With a bad digit, as in "%U30zz", nothing is consumed. The test below fails as well,
            // since "U" is no hex digit, and the percent sign is copied as it stands.
            if (ok) {
                AppendUtf8(out, cp);
                // Five here and one from the loop's own step pass the six characters.
                i += 5;
                continue;
            }
        }
        if (s[i] == '%' && i + 2 < s.size()) {
            const int hi = HexValue(s[i + 1]);
            const int lo = HexValue(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                // The byte goes in raw, not through AppendUtf8, so a character may be spelled as
                // its UTF-8 bytes: "%E3%81%82" gives the same name as "%U3042".
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// The carriage return counts as blank because Parse cuts lines at the line feed alone; in a file
// with CRLF breaks it would otherwise end up in names and values.
std::string Trim(const std::string& s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

// A value as the settings class wrote it: quotes, backslash escapes, a comma making a list,
// a semicolon beginning a comment. nullopt for a list.
std::optional<std::string> UnescapeValue(const std::string& raw)
{
    std::string out;
    bool quoted = false;
    bool list = false;
    const std::string s = Trim(raw);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            // A quote only switches the state and is not kept, so a value may be quoted in part.
            // Escapes work inside and outside quotes.
            quoted = !quoted;
        } else if (c == '\\' && i + 1 < s.size()) {
            const char n = s[++i];
            switch (n) {
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'v': out += '\v'; break;
            case 'x': {
                unsigned long cp = 0;
                std::size_t k = i + 1;
                // At most six digits, from i + 1 to i + 6, and it stops early at the first
                // character that is no hex digit. ProfileEscape has to allow for this greed when
                // it writes two digits.
                while (k < s.size() && HexValue(s[k]) >= 0 && k < i + 7)
                    cp = cp * 16 + static_cast<unsigned long>(HexValue(s[k++]));
                AppendUtf8(out, cp);
                // Steps back to the last digit used, because the loop moves on by one.
                i = k - 1;
                break;
            }
            // clang-format off
            case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
                // clang-format on
                unsigned long cp = 0;
                std::size_t k = i;
                // The digit in n is the first of at most three, so k starts at i itself: "\101" is
                // 65, the letter A.
                while (k < s.size() && k < i + 3 && s[k] >= '0' && s[k] <= '7')
                    cp = cp * 8 + static_cast<unsigned long>(s[k++] - '0');
                AppendUtf8(out, cp);
                i = k - 1;
                break;
            }
            default: out += n; break;
            }
        } else if (!quoted && c == ',') {
            // The scan goes on, but the result is already settled as nullopt; a comma within
            // quotes is plain text.
            list = true;
        } else if (!quoted && c == ';') {
            break;
        } else {
            out += c;
        }
    }
    if (list)
        return std::nullopt;
    // "@@" stands for a leading "@"; "@String(...)" is a string; other "@" values are typed.
    if (out.rfind("@@", 0) == 0)
        return out.substr(1);
    // The prefix has 8 characters and the bracket is one more, hence 9: "@String(abc)" has 12
    // characters and yields the 3 from position 8.
    if (out.rfind("@String(", 0) == 0 && out.back() == ')')
        return out.substr(8, out.size() - 9);
    if (!out.empty() && out[0] == '@')
        return std::nullopt;
    return out;
}
} // namespace

// The inverse of UnescapeValue. Control characters become escapes, so a value with a line break in
// it still takes one line of the file.
std::string ProfileEscape(const std::string& value)
{
    // A blank at either end needs quotes because reading trims the raw value.
    bool needsQuotes = value.empty() ? false : (value.front() == ' ' || value.back() == ' ');
    for (const char c : value)
        if (c == '"' || c == ';' || c == ',' || c == '=' || c == '\\' || static_cast<unsigned char>(c) < 0x20 ||
            c == 0x7F)
            needsQuotes = true;
    // Doubles a leading "@", so that reading takes the value for a string and not for a typed one.
    std::string out = !value.empty() && value.front() == '@' ? "@" : "";
    if (!needsQuotes)
        return out + value;
    out = "\"" + out;
    bool afterHex = false;
    static const char digits[] = "0123456789abcdef";
    for (const char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
            afterHex = false;
        } else if (u < 0x20 || u == 0x7F || (afterHex && HexValue(c) >= 0)) {
            // A hexadecimal escape takes every hex digit after it: a digit that follows one is
            // escaped as well.
            out += "\\x";
            // A tab followed by "a" is written as \x09\x61. With a plain "a" the reader would take
            // \x09a as one number, 0x9A. A following "g" ends the escape by itself and stays
            // plain.
            out += digits[u >> 4];
            out += digits[u & 15];
            afterHex = true;
        } else {
            out += c;
            afterHex = false;
        }
    }
    return out + "\"";
}

// Keeps each line's text unchanged, also where its kind is other, since Text rebuilds the file
// from it. After FALSE the object may hold the lines read before the bad one.
BOOL ProfileText::Parse(const std::string& bytes)
{
    m_lines.clear();
    if (bytes.find('\0') != std::string::npos)
        return FALSE;
    // A byte-order mark that an editor put before the first line is no part of it; it is
    // written back as it was.
    static const char kBom[] = "\xEF\xBB\xBF";
    m_bBom = bytes.compare(0, 3, kBom) == 0;
    const std::size_t first = m_bBom ? 3 : 0;
    // Remembers whether the last line was closed by a break, so that Text neither adds nor loses
    // one; an empty file counts as closed.
    m_bFinalBreak = bytes.size() == first || bytes.back() == '\n';
    std::size_t pos = first;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string::npos)
            end = bytes.size();
        Line line;
        line.text = bytes.substr(pos, end - pos);
        pos = end + 1;
        const std::string t = Trim(line.text);
        if (!t.empty() && t[0] == '[') {
            const std::size_t close = t.find(']');
            if (close == std::string::npos)
                return FALSE;
            line.kind = Line::section;
            // Anything after the closing bracket is left out of the name but stays in the text.
            line.name = UnescapeName(t.substr(1, close - 1));
        } else if (!t.empty() && t[0] != ';' && t[0] != '#' && t.find('=') != std::string::npos) {
            line.kind = Line::entry;
            // The cut is made at the first raw "=" before escapes are undone: "a%3Db=1" has the
            // name "a=b" and the value 1.
            line.name = UnescapeName(Trim(t.substr(0, t.find('='))));
        }
        m_lines.push_back(std::move(line));
    }
    return TRUE;
}

// Every function below goes through the lines once, keeping the section it is in, so that a
// profile of any length is read and written in time that grows with its length alone.

std::optional<std::string> ProfileText::Get(const std::string& section, const std::string& key) const
{
    // The last entry of that name counts, in whichever of the section's lines it stands.
    const Line* found = nullptr;
    // Entries above the first section line belong to no section and are not found. A section that
    // appears twice is treated as one.
    bool inSection = false;
    for (const Line& line : m_lines) {
        if (line.kind == Line::section)
            inSection = line.name == section;
        else if (inSection && line.kind == Line::entry && line.name == key)
            found = &line;
    }
    if (found == nullptr)
        return std::nullopt;
    // Splits the raw text again rather than using the name's length, as the decoded name can be
    // shorter than what the line holds.
    return UnescapeValue(found->text.substr(found->text.find('=') + 1));
}

void ProfileText::Set(const std::string& section, const std::string& key, const std::string& value)
{
    // Only the value is escaped; the key goes in as given.
    const std::string text = key + "=" + ProfileEscape(value);
    std::size_t entries = 0;
    std::size_t lastEntry = 0;
    // The index of the section's last header or entry line, -1 while the section has not been
    // seen. Counting the header lets the first entry of an empty section go right below it.
    int lastOfSection = -1;
    bool inSection = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        Line& line = m_lines[i];
        if (line.kind == Line::section) {
            inSection = line.name == section;
            if (inSection)
                line.text = "[" + section + "]"; // the name as it is, without escapes
        }
        if (!inSection)
            continue;
        // A new entry goes after the section's last entry, before blank lines and comments.
        if (line.kind != Line::other)
            lastOfSection = static_cast<int>(i);
        if (line.kind == Line::entry && line.name == key) {
            ++entries;
            lastEntry = i;
        }
    }
    if (entries > 0) {
        // The last entry of the name is the one that counts; earlier ones go.
        m_lines[lastEntry].text = text;
        // The replacement above leaves the line count alone, so lastEntry is still the right index
        // to keep.
        if (entries > 1)
            Drop(section, key, lastEntry);
        return;
    }
    const Line entry{Line::entry, key, text};
    if (lastOfSection >= 0) {
        m_lines.insert(m_lines.begin() + lastOfSection + 1, entry);
        return;
    }
    // Sets the new section off by one blank line, unless the file is empty or already ends in a
    // blank line.
    if (!m_lines.empty() && !Trim(m_lines.back().text).empty())
        m_lines.push_back(Line{});
    m_lines.push_back(Line{Line::section, section, "[" + section + "]"});
    m_lines.push_back(entry);
    m_bFinalBreak = true;
}

// An index one past the end matches no line, so no entry of the key is spared.
void ProfileText::Remove(const std::string& section, const std::string& key) { Drop(section, key, m_lines.size()); }

// Moves the kept lines forward over the dropped ones in a single pass; erasing them one by one
// would shift the rest each time.
void ProfileText::Drop(const std::string& section, const std::string& key, std::size_t nKeep)
{
    std::size_t out = 0;
    bool inSection = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == Line::section)
            inSection = m_lines[i].name == section;
        const bool drop = inSection && i != nKeep && m_lines[i].kind == Line::entry && m_lines[i].name == key;
        if (drop)
            continue;
        // The test avoids moving a line onto itself, which could leave its strings empty.
        if (out != i)
            m_lines[out] = std::move(m_lines[i]);
        ++out;
    }
    m_lines.resize(out);
}

std::string ProfileText::Text() const
{
    std::string out = m_bBom ? "\xEF\xBB\xBF" : "";
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        out += m_lines[i].text;
        // Lines are stored without their breaks; only the last one may go without.
        if (i + 1 < m_lines.size() || m_bFinalBreak)
            out += '\n';
    }
    return out;
}

namespace {
// Takes the exclusive lock of fd, waiting while another holds it, for at most the wait: 0, or
// EWOULDBLOCK when the wait ran out, or the system's error number.
int LockWithinTheWait(int fd)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kProfileLockWaitSeconds);
    // A blocking flock has no time limit, so the lock is tried without blocking and again every 2
    // ms until the deadline.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // A signal is no answer about the lock: try again at once.
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return errno;
        if (std::chrono::steady_clock::now() > deadline)
            return EWOULDBLOCK;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return 0;
}
} // namespace

ProfileLock::ProfileLock(const std::string& profilePath) : m_strLockPath(profilePath + ".lock")
{
    // O_CLOEXEC matters for the lock itself: a flock lasts while any copy of the descriptor is
    // open, so a started program that inherited it would keep the lock. O_NOFOLLOW makes the open
    // fail when the last part of the path is a symbolic link.
    m_fd = ::open(m_strLockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    // Stays set even when the folder's lock is then obtained, so the caller can still report the
    // reason.
    m_nLockFileError = m_fd < 0 ? errno : LockWithinTheWait(m_fd);
    if (m_nLockFileError == 0)
        return;
    if (m_fd >= 0)
        ::close(m_fd);
    // The folder holds the profile (it was made before the lock is taken); every run that
    // finds the lock file unusable takes its lock instead.
    const std::size_t slash = profilePath.rfind('/');
    // "/home/me/p.ini" gives "/home/me", "/p.ini" gives "/", and a bare "p.ini" gives the current
    // folder.
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : profilePath.substr(0, slash);
    m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // This is a second full wait, so the constructor can take about twice kProfileLockWaitSeconds
    // when both locks are held elsewhere. If it fails too, the object holds no lock and m_fd is
    // -1.
    if (m_fd >= 0 && LockWithinTheWait(m_fd) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_bFolder = m_fd >= 0;
}

ProfileLock::~ProfileLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the last descriptor lets the lock go
}

// ---------------------------------------------------------------------------------------
// The profile file
ProfileState ReadProfileFile(const CString& path, ProfileText& text, CString* pstrProblem)
{
    // Without O_NONBLOCK, opening a named pipe that has no writer would hang here, before the type
    // check below can refuse it.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR))
        return ProfileState::missing;
    // The error is copied at once, as later calls may overwrite errno; from here on each step runs
    // only while err is 0.
    int err = fd < 0 ? errno : 0;
    struct stat st {};
    if (err == 0 && ::fstat(fd, &st) != 0)
        err = errno;
    if (err == 0 && S_ISDIR(st.st_mode))
        err = EISDIR;
    else if (err == 0 && !S_ISREG(st.st_mode))
        err = ENODEV;
    std::string bytes;
    // Turns a large file away before any of it is read; a file of exactly kMaxProfileSize bytes is
    // still accepted.
    if (err == 0 && static_cast<unsigned long long>(st.st_size) > kMaxProfileSize) {
        ::close(fd);
        *pstrProblem = AfxFormatString1(AFX_IDP_PROFILE_TOO_LARGE, path);
        return ProfileState::problem;
    }
    // Read no further than the bound, also when the file grows meanwhile.
    while (err == 0 && bytes.size() <= kMaxProfileSize) {
        char buf[16384];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            err = errno;
        // Zero is the end of the file; a negative count has just been noted in err.
        if (n <= 0)
            break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    if (fd >= 0)
        ::close(fd);
    if (err != 0) {
        *pstrProblem = AfxFormatString2(AFX_IDP_PROFILE_UNREADABLE, path, AfxFileErrorReason(err));
        return ProfileState::problem;
    }
    // The loop stops once it is past the bound, by less than one more buffer or exactly one, so a
    // file that grew after fstat is caught here.
    if (bytes.size() > kMaxProfileSize) {
        *pstrProblem = AfxFormatString1(AFX_IDP_PROFILE_TOO_LARGE, path);
        return ProfileState::problem;
    }
    if (!text.Parse(bytes)) {
        *pstrProblem = AfxFormatString1(AFX_IDP_PROFILE_DAMAGED, path);
        return ProfileState::problem;
    }
    return ProfileState::read;
}

int MakeProfileFolders(const std::string& folder)
{
    // Tries each leading part in turn: "/a/b" makes "/a", then "/a/b". Starting at 1 skips the
    // root's slash, and pos equal to the size stands for the whole path.
    for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos < folder.size() && folder[pos] != '/')
            continue;
        const std::string part = folder.substr(0, pos);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    // mkdir also reports EEXIST for a plain file of that name, so only this check shows that the
    // path is a folder. An empty path skips the loop and fails here.
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

} // namespace afx
