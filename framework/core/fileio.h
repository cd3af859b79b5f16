#pragma once
// Files and their names as the system has them. A file name is a string of bytes, used
// exactly as given: it need not be valid UTF-8, and nothing here passes one through a text
// conversion. Texts shown to the user may spell such a name approximately; the file meant
// is always the one whose name was given.
//
// Writing a file in one piece (CSaveFile) serves every file the program writes: documents,
// pictures, the renderer's outputs and the profile. A write that fails anywhere leaves the
// earlier file exactly as it was and no temporary file behind.

#include <cstddef>

#include "framework/core/cstring.h"

// The absolute form of a file name: a relative name is joined to the current folder, and
// ".", ".." and repeated slashes are taken out by the name alone (links are not followed).
// An empty name stays empty.
CString AfxFullPath(const char* lpszPathName);
// The part after the last slash: the file's own name.
CString AfxFileNameOf(const char* lpszPathName);
// The folder part, without the last slash: "/" for a file in the root, "." for a bare name.
CString AfxFolderOf(const char* lpszPathName);

// Why a file could not be opened, read or written, for the system's error number err: one
// sentence of the program's messages (from the framework's string table), such as
// "アクセスが拒否されました。"; the system's own wording for a number it has no sentence for.
CString AfxFileErrorReason(int err);

// A file written in one piece. Open makes a new temporary file in the target's folder (the
// target of a symbolic link, when the name is one); Write adds to it; Commit writes it to the
// disk and puts it in place of the old file, whose permissions it takes. Until Commit has
// succeeded the old file is untouched; a CSaveFile that goes without Commit removes its
// temporary file. The temporary file has no name until Commit where the file system allows
// it, so that nothing of it outlives the program; a named one is removed also when the
// program is interrupted, terminated or hung up on.
//
// A target that is not a regular file is never replaced: a character device or a named pipe
// that can be opened for writing without waiting (/dev/null, /dev/stdout, a pipe with a
// reader) is written in place, as it goes; anything else is refused (ENODEV). A regular file
// that the user may not write is refused with EACCES and left as it is.
class CSaveFile {
public:
    CSaveFile() = default;
    ~CSaveFile();
    CSaveFile(const CSaveFile&) = delete;
    CSaveFile& operator=(const CSaveFile&) = delete;

    // FALSE with the reason in GetError: the folder cannot be written, the name is a folder,
    // the file may not be written, the target is no file nor a device or pipe to write to.
    BOOL Open(const char* lpszPathName);
    // FALSE once anything has failed; every later Write and the Commit then fail as well.
    BOOL Write(const void* lpBuf, std::size_t nCount);
    // Everything of Commit that can fail before the old file is touched: writes the file to
    // the disk and gives it its temporary name beside the target. FALSE as Commit is. Files
    // that must change together are all prepared before the first is committed, so that a full
    // disk or a refused name leaves every one of them as it was.
    BOOL Prepare();
    // FALSE with the reason in GetError when the file could not be written completely; the old
    // file is then as it was, and the temporary file is gone. Prepares the file first unless
    // that is done.
    BOOL Commit();
    // Drops what was written.
    void Cancel();

    // The system's error number of the first failure, 0 while nothing has failed.
    int GetError() const { return m_nError; }
    // A name for the temporary file while it is open, for a writer that writes a file by its
    // name (a printer) instead of through Write; empty before Open and after Commit or Cancel.
    const CString& GetTempName() const { return m_strTemp; }
    // Whether the target is a device or a pipe written in place: what was written cannot be
    // read back, and a failure cannot take it back.
    BOOL IsInPlace() const { return m_bInPlace ? TRUE : FALSE; }

private:
    BOOL Fail(int err);

    int m_fd{-1};
    int m_nError{0};
    CString m_strTarget;     // the file to replace
    CString m_strTemp;       // the temporary file beside it, or a name that reaches it
    bool m_bInPlace{false};  // the target itself is open (a device, a pipe)
    bool m_bUnnamed{false};  // the temporary file has no name yet
    bool m_bPrepared{false}; // written out, named and closed: only the rename is left
    int m_nSlot{-1};         // its place in the list of names that a signal removes
};

// Writes nCount bytes as the whole content of lpszPathName, through a CSaveFile. FALSE with
// the system's error number in *pnError when it could not be written completely.
BOOL AfxWriteWholeFile(const char* lpszPathName, const void* lpBuf, std::size_t nCount, int* pnError = nullptr);

// Readies the standard streams for a program that writes to pipes it does not own (its
// standard error, the X server's connection, a named pipe as an output): a reader that went
// away makes the write fail instead of ending the program (SIGPIPE is ignored), and a standard
// stream that was closed when the program started stays unusable (writes to it fail) instead
// of its number going to the next file the program opens. Called first thing in main.
void AfxGuardStandardStreams();
