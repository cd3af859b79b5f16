#pragma once
// Command targets, message maps and command-user-interface updates.
//
// A message map is plain data: a table of entries, each binding a command number (or a
// window message such as WM_CREATE) to a member function, and a pointer to the base class's
// map. Looking up a command walks the class's own table first and then the base tables in
// turn, so a derived class reaches every entry of its bases. A command that no table in the
// routing chain names is disabled by the automatic update of menus and toolbar buttons.

#include "framework/core/object.h"

class CCmdTarget;
class CCmdUI;

// Window messages that message maps can name.
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;  // the mouse moved over the window (or entered it)
inline constexpr UINT WM_MOUSELEAVE = 0x02A3; // the mouse left the window

// The keys and buttons held during a mouse message (its nFlags).
inline constexpr UINT MK_LBUTTON = 0x0001;
inline constexpr UINT MK_RBUTTON = 0x0002;
inline constexpr UINT MK_SHIFT = 0x0004;
inline constexpr UINT MK_CONTROL = 0x0008;
inline constexpr UINT MK_MBUTTON = 0x0010;

// A point in a window's client coordinates (framework/draw/dc.h).
struct CPoint;

// Notification codes of a routed command.
inline constexpr int CN_COMMAND = 0;            // carry the command out
inline constexpr int CN_UPDATE_COMMAND_UI = -1; // update its menu item, button or pane

using AFX_PMSG = void (CCmdTarget::*)();
using AFX_PMSG_UI = void (CCmdTarget::*)(CCmdUI*);
using AFX_PMSG_RANGE = void (CCmdTarget::*)(UINT);
using AFX_PMSG_CREATE = int (CCmdTarget::*)(LPCREATESTRUCT);
using AFX_PMSG_MOUSE = void (CCmdTarget::*)(UINT, CPoint);

// How an entry's handler is called: a command, a range of commands, an update, WM_CREATE,
// a mouse message with its keys and point (WM_MOUSEMOVE), a message without arguments
// (WM_MOUSELEAVE, whose handler is kept in pfnCommand).
enum class AfxSig { end, command, commandRange, update, create, mouse, plain };

struct AFX_MSGMAP_ENTRY {
    UINT nMessage{0}; // WM_COMMAND, WM_CREATE or a mouse message; 0 ends the table
    int nCode{CN_COMMAND};
    UINT nID{0};     // first command number of the entry
    UINT nLastID{0}; // last command number (the same as nID unless a range)
    AfxSig sig{AfxSig::end};
    AFX_PMSG pfnCommand{nullptr};
    AFX_PMSG_RANGE pfnRange{nullptr};
    AFX_PMSG_UI pfnUpdate{nullptr};
    AFX_PMSG_CREATE pfnCreate{nullptr};
    AFX_PMSG_MOUSE pfnMouse{nullptr};
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* pBaseMap; // null for the root of the chain
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Filled in by OnCmdMsg when the caller only asks whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget{nullptr};
    const AFX_MSGMAP_ENTRY* pEntry{nullptr};
};

// Entry builders for the tables. A handler of a derived class is stored as a member of
// CCmdTarget; it is only ever called on an object of the class that named it.
namespace afx {
template <class T>
constexpr AFX_MSGMAP_ENTRY OnCommand(UINT nID, void (T::*pfn)())
{
    return {WM_COMMAND, CN_COMMAND, nID, nID, AfxSig::command, static_cast<AFX_PMSG>(pfn), nullptr, nullptr, nullptr};
}
template <class T>
constexpr AFX_MSGMAP_ENTRY OnCommandRange(UINT nFirst, UINT nLast, void (T::*pfn)(UINT))
{
    return {WM_COMMAND, CN_COMMAND, nFirst, nLast, AfxSig::commandRange, nullptr, static_cast<AFX_PMSG_RANGE>(pfn),
            nullptr,    nullptr};
}
template <class T>
constexpr AFX_MSGMAP_ENTRY OnUpdateCommandUI(UINT nID, void (T::*pfn)(CCmdUI*))
{
    return {WM_COMMAND, CN_UPDATE_COMMAND_UI,          nID,    nID, AfxSig::update, nullptr,
            nullptr,    static_cast<AFX_PMSG_UI>(pfn), nullptr};
}
template <class T>
constexpr AFX_MSGMAP_ENTRY OnUpdateCommandUIRange(UINT nFirst, UINT nLast, void (T::*pfn)(CCmdUI*))
{
    return {WM_COMMAND, CN_UPDATE_COMMAND_UI,          nFirst, nLast, AfxSig::update, nullptr,
            nullptr,    static_cast<AFX_PMSG_UI>(pfn), nullptr};
}
template <class T>
constexpr AFX_MSGMAP_ENTRY OnWmCreate(int (T::*pfn)(LPCREATESTRUCT))
{
    return {WM_CREATE, CN_COMMAND, 0, 0, AfxSig::create, nullptr, nullptr, nullptr, static_cast<AFX_PMSG_CREATE>(pfn)};
}
// WM_MOUSEMOVE: the handler gets the keys and buttons held (MK_...) and the point.
template <class T>
constexpr AFX_MSGMAP_ENTRY OnWmMouseMove(void (T::*pfn)(UINT, CPoint))
{
    return {WM_MOUSEMOVE, CN_COMMAND, 0,       0,       AfxSig::mouse,
            nullptr,      nullptr,    nullptr, nullptr, static_cast<AFX_PMSG_MOUSE>(pfn)};
}
// WM_MOUSELEAVE: the mouse has left the window (the framework always reports it).
template <class T>
constexpr AFX_MSGMAP_ENTRY OnWmMouseLeave(void (T::*pfn)())
{
    return {WM_MOUSELEAVE, CN_COMMAND, 0,       0,      AfxSig::plain, static_cast<AFX_PMSG>(pfn),
            nullptr,       nullptr,    nullptr, nullptr};
}
constexpr AFX_MSGMAP_ENTRY EndOfMessageMap() { return {}; }
} // namespace afx

// Declares a class's message map: its entry table and the map that chains it to the base's.
// The definitions go in the class's source file:
//   const AFX_MSGMAP_ENTRY CMine::messageEntries[] = { afx::OnCommand(...), ...,
//                                                     afx::EndOfMessageMap() };
//   constinit const AFX_MSGMAP CMine::messageMap{&CBase::messageMap, CMine::messageEntries};
//   const AFX_MSGMAP* CMine::GetMessageMap() const { return &messageMap; }
#define DECLARE_MESSAGE_MAP()                                                                                          \
protected:                                                                                                             \
    static const AFX_MSGMAP_ENTRY messageEntries[];                                                                    \
                                                                                                                       \
public:                                                                                                                \
    static const AFX_MSGMAP messageMap;                                                                                \
    const AFX_MSGMAP* GetMessageMap() const override;

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    // Hands a command to this target's message maps. For CN_COMMAND the handler is called,
    // unless pHandlerInfo is given, in which case it is only looked up and described there.
    // For CN_UPDATE_COMMAND_UI the update handler is called with pCmdUI. Returns TRUE when an
    // entry was found. Derived targets override it to route further (view, then document,
    // then frame, then application).
    virtual BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI, AFX_CMDHANDLERINFO* pHandlerInfo);

    virtual const AFX_MSGMAP* GetMessageMap() const;
    static const AFX_MSGMAP messageMap;

    // The command number whose handler is running now (0 outside a handler), so that one
    // handler can serve several commands, as printing serves Print and print-without-dialog.
    static UINT GetCurrentCommandId();

    // The first entry for the message, code and command number in the map or its bases.
    static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* pMap, UINT nMessage, int nCode, UINT nID);

protected:
    // Calls the handler of an entry found in this object's maps.
    BOOL DispatchCmdMsg(const AFX_MSGMAP_ENTRY* pEntry, UINT nID, int nCode, CCmdUI* pCmdUI);
};

// The user-interface element of one command: a menu item, a toolbar button or a status-bar
// pane. Update handlers set its state; the default implementation only keeps the state, and
// the framework's elements apply it to what the user sees.
class CCmdUI {
public:
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetText(const char* lpszText);

    // Routes the update through pTarget; when no update handler enables or disables the
    // element and bDisableIfNoHndler is set, it is enabled exactly when a command handler
    // exists along the route.
    void DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    UINT m_nID{0};
    UINT m_nIndex{0};
    BOOL m_bEnableChanged{FALSE};
    BOOL m_bContinueRouting{FALSE};

    // The state as last set.
    BOOL m_bEnabled{TRUE};
    int m_nCheck{0};
};
