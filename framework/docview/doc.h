#pragma once
// CDocument and CArchive. A document has a title, a path and a list of views; opening and
// saving go through Serialize with an archive over the file. Commands that the view does not
// handle come to its document next.
//
// A file that cannot be opened, or saved, is reported in the framework's message box with
// the reason; a failed save leaves the old file as it was. A save that has nothing to write
// asks before it empties a file that holds something, unless the file dialog has just asked
// whether to replace it. The document's title shows in the caption of the frames of its
// views, and a path that it takes joins the recent files.

#include <vector>

#include "framework/core/cmdtarget.h"
#include "framework/core/cstring.h"

class CView;
class CDocTemplate;

// A document's file while it is loaded or saved. A file being saved is written to a temporary
// file beside it and put in place of the old one only when everything went well.
class CFile {
public:
    CFile();
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens the file for reading, or for saving; FALSE with the reason in *pstrReason.
    BOOL OpenForLoad(const char* lpszPathName, CString* pstrReason);
    BOOL OpenForSave(const char* lpszPathName, CString* pstrReason);
    // Puts the saved file in place of the old one; FALSE (the old file as it was) with the reason.
    BOOL Commit(CString* pstrReason);

    UINT Read(void* lpBuf, UINT nCount);
    BOOL Write(const void* lpBuf, UINT nCount);
    // How many bytes a save has written so far.
    unsigned long long GetLength() const;

private:
    struct Impl;
    Impl* m_pImpl{nullptr};
    CString m_strPath;
};

// A stream of a document's file, for loading or for storing; Serialize learns only which from
// it.
class CArchive {
public:
    enum Mode { load = 1, store = 0 };
    CArchive(CFile* /*pFile*/, UINT nMode) : m_nMode(nMode) {}

    BOOL IsStoring() const { return (m_nMode & load) == 0 ? TRUE : FALSE; }

private:
    UINT m_nMode;
};

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const char* lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(const char* lpszPathName, BOOL bAddToMRU = TRUE);

    void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    const std::vector<CView*>& GetViews() const { return m_viewList; }

    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(const char* lpszPathName);
    virtual BOOL OnSaveDocument(const char* lpszPathName);
    virtual void OnCloseDocument();
    virtual void DeleteContents();
    virtual BOOL SaveModified();
    virtual void Serialize(CArchive& ar);

    // The framework's Save and Save As. DoSave with a null path asks for a name first (Save
    // on an untitled document, Save As); FALSE when the user cancels or the save fails.
    void OnFileSave();
    void OnFileSaveAs();
    BOOL DoSave(const char* lpszPathName, BOOL bReplace = TRUE);

    CDocTemplate* m_pDocTemplate{nullptr};

protected:
    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified{FALSE};
    // The file dialog has asked whether to replace the file now being saved.
    BOOL m_bReplaceAsked{FALSE};
    std::vector<CView*> m_viewList;

    DECLARE_MESSAGE_MAP()
};
