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

// Whether the program (as the user it runs as) can enter lpszFolder, or with bWrite also make
// files in it: 0, or the system's error number (ENOENT not there, ENOTDIR not a folder,
// EACCES not allowed, EROFS a read-only file system).
int AfxFolderError(const char* lpszFolder, BOOL bWrite);
// Whether the current folder has been deleted while the program was in it; *pstrName is then
// the absolute name it had (as far as the system still knows it).
BOOL AfxCurrentFolderIsGone(CString* pstrName);
// Makes lpszFolder the current folder: 0, or the system's error number.
int AfxSetCurrentFolder(const char* lpszFolder);

// Why a file could not be opened, read or written, for the system's error number err: one
// sentence of the program's messages (from the framework's string table), such as
// "アクセスが拒否されました。"; the system's own wording for a number it has no sentence for.
CString AfxFileErrorReason(int err);
// strSentence (a whole sentence in the run's language) followed by the reason for err, as one
// line: in Japanese as they stand, in English with a space between the two sentences.
CString AfxWithFileErrorReason(const CString& strSentence, int err);

// A file written in one piece. Open makes a new temporary file in the target's folder (the
// target of a symbolic link, when the name is one); Write adds to it; Commit writes it to the
// disk and puts it in place of the old file, whose permissions, owner and group it takes
// (the owner and group where the system lets the program give them). Until Commit has
// succeeded the old file is untouched; a CSaveFile that goes without Commit removes its
// temporary file. The temporary file has no name until Commit where the file system allows
// it, so that nothing of it outlives the program; a named one is removed also when the
// program is interrupted, terminated or hung up on.
//
// A file that has other names (hard links), or whose owner or group the new file could not
// take, is written over where it is instead of replaced, so that every name keeps leading to
// it and it stays its owner's: the new content is first written out in full to the temporary
// file and the old content copied aside, so that a failure at any step still leaves the old
// content in place.
//
// A target that is not a regular file is never replaced: a character device or a named pipe
// that can be opened for writing without waiting (/dev/null, /dev/stdout, a pipe with a
// reader) is written in place, as it goes; anything else is refused (ENODEV). A regular file
// that the user may not write is refused with EACCES and left as it is, a chain of symbolic
// links that never ends with ELOOP.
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
    // FALSE with the reason in GetError when the file could not be written completely; the old
    // file is then as it was, and the temporary file is gone.
    BOOL Commit();
    // Drops what was written.
    void Cancel();

    // Commits several files as one: every file is written to the disk (and every old content
    // that is to be written over kept aside) before any is put in place, and when one cannot
    // be put in place the ones before it get their old files back. FALSE with the index of
    // the file that failed in *pnFailed (its reason in its GetError); every file is then
    // cancelled, and pbChanged (nFiles entries, if given) says which of them could not be
    // taken back and hold the new content all the same (none, unless the system refused the
    // taking back; a device or pipe always, once it was written to).
    static BOOL CommitTogether(CSaveFile* const* ppFiles, std::size_t nFiles, std::size_t* pnFailed,
                               bool* pbChanged = nullptr);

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
    // The steps of Commit: everything that may fail for want of room before the old file
    // changes; then the change itself (undoable, for CommitTogether); its undoing; and the
    // clearing away of the old content once the change stands.
    BOOL Prepare();
    BOOL PutInPlace(bool bUndoable);
    BOOL TakeBack();
    void Finish();

    int m_fd{-1};
    int m_nError{0};
    CString m_strTarget;    // the file to replace
    CString m_strTemp;      // the temporary file beside it, or a name that reaches it
    bool m_bInPlace{false}; // the target itself is open (a device, a pipe)
    bool m_bUnnamed{false}; // the temporary file has no name yet
    int m_nSlot{-1};        // its place in the list of names that a signal removes
    bool m_bWritten{false}; // something went out (what a device or pipe cannot take back)

    // A target that existed, and how it is changed.
    bool m_bExisted{false};
    bool m_bOverwrite{false};       // written over where it is (other links, an owner kept)
    bool m_bPrepared{false};        // Prepare has succeeded
    bool m_bPlaced{false};          // PutInPlace has succeeded
    int m_fdTarget{-1};             // the target, open for writing over it
    int m_fdOld{-1};                // the old content, copied aside
    CString m_strOld;               // a name for the old content, when it has one
    int m_nOldSlot{-1};             // its place in the list of names that a signal removes
    long long m_nOldLength{0};      // the old content's length
    bool m_bExchanged{false};       // the temporary file's name now holds the old file
    unsigned long long m_nInode{0}; // the new file's identity, to remove it when taken back
    unsigned long long m_nDevice{0};
};

// Writes nCount bytes as the whole content of lpszPathName, through a CSaveFile. FALSE with
// the system's error number in *pnError when it could not be written completely.
BOOL AfxWriteWholeFile(const char* lpszPathName, const void* lpBuf, std::size_t nCount, int* pnError = nullptr);

// One file of a set that is written as one, and its whole content.
struct AFX_FILE_TO_WRITE {
    const char* lpszPathName;
    const void* lpBuf;
    std::size_t nCount;
};
// Writes a set of files (a data file and its table) so that either all of them have their
// new content or none has changed: every file is opened and written, and every write checked,
// before any is put in place (CSaveFile::CommitTogether). FALSE with the index of the file
// that failed in *pnFailed and the system's error number in *pnError; pbChanged (nFiles
// entries, if given) says which files hold new content all the same, which is none unless
// the system refused to take a change back.
BOOL AfxWriteFilesTogether(const AFX_FILE_TO_WRITE* pFiles, std::size_t nFiles, std::size_t* pnFailed = nullptr,
                           int* pnError = nullptr, bool* pbChanged = nullptr);

// Readies the standard streams for a program that writes to pipes it does not own (its
// standard error, the X server's connection, a named pipe as an output): a reader that went
// away makes the write fail instead of ending the program (SIGPIPE is ignored), and a standard
// stream that was closed when the program started stays unusable (writes to it fail) instead
// of its number going to the next file the program opens. Called first thing in main.
void AfxGuardStandardStreams();
