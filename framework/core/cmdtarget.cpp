/*
 * Finds a command's handler in a chain of message maps and calls it with the signature its entry
 * names. OnCmdMsg searches from the object's most derived map and hands the entry to
 * DispatchCmdMsg, or only describes it when the caller passes pHandlerInfo. CCmdUI::DoUpdate uses
 * that route at most twice: first for an update handler, then to ask whether a command handler
 * exists.
 */
#include "framework/core/cmdtarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {
const AFX_MSGMAP_ENTRY rootEntries[] = {afx::EndOfMessageMap()};
UINT g_nCurrentCommandId = 0;

// Keeps the number of the command being carried out for the handler's duration.
class CurrentCommand {
public:
    // Saving the previous number lets handlers nest: if the handler of 5 carries out 7, the number
    // reads 7 meanwhile and 5 again afterwards.
    explicit CurrentCommand(UINT nID) : m_nSaved(g_nCurrentCommandId) { g_nCurrentCommandId = nID; }
    ~CurrentCommand() { g_nCurrentCommandId = m_nSaved; }
    CurrentCommand(const CurrentCommand&) = delete;
    CurrentCommand& operator=(const CurrentCommand&) = delete;

private:
    UINT m_nSaved;
};
} // namespace

UINT CCmdTarget::GetCurrentCommandId() { return g_nCurrentCommandId; }

constinit const AFX_MSGMAP CCmdTarget::messageMap{nullptr, rootEntries};

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return &messageMap; }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* pMap, UINT nMessage, int nCode, UINT nID)
{
    for (; pMap != nullptr; pMap = pMap->pBaseMap) {
        for (const AFX_MSGMAP_ENTRY* p = pMap->lpEntries; p->nMessage != 0; ++p) {
            // Both ends of the range count, and the first match wins, so a derived class's entry
            // hides its base's for the same command.
            if (p->nMessage == nMessage && p->nCode == nCode && nID >= p->nID && nID <= p->nLastID)
                return p;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(GetMessageMap(), WM_COMMAND, nCode, nID);
    if (pEntry == nullptr)
        return FALSE;
    if (pHandlerInfo != nullptr) {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pEntry = pEntry;
        return TRUE;
    }
    return DispatchCmdMsg(pEntry, nID, nCode, pCmdUI);
}

BOOL CCmdTarget::DispatchCmdMsg(const AFX_MSGMAP_ENTRY* pEntry, UINT nID, int nCode, CCmdUI* pCmdUI)
{
    switch (pEntry->sig) {
    case AfxSig::command: {
        const CurrentCommand current(nID);
        (this->*pEntry->pfnCommand)();
        return TRUE;
    }
    case AfxSig::commandRange: {
        const CurrentCommand current(nID);
        (this->*pEntry->pfnRange)(nID);
        return TRUE;
    }
    case AfxSig::update:
        if (nCode != CN_UPDATE_COMMAND_UI || pCmdUI == nullptr)
            return FALSE;
        // Cleared before the call, so routing ends here unless this handler sets it.
        pCmdUI->m_bContinueRouting = FALSE;
        (this->*pEntry->pfnUpdate)(pCmdUI);
        // An update handler may pass the element on to the next target in the route.
        return pCmdUI->m_bContinueRouting ? FALSE : TRUE;
    case AfxSig::create:
    case AfxSig::mouse:
    case AfxSig::plain:
    case AfxSig::end: break;
    }
    return FALSE;
}

void CCmdUI::Enable(BOOL bOn)
{
    m_bEnabled = bOn ? TRUE : FALSE;
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) { m_nCheck = nCheck; }

void CCmdUI::SetText(const char*) {}

void CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (pTarget == nullptr)
        return;
    m_bEnableChanged = FALSE;
    pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // Enable sets the flag even when it disables, so a handler's choice stands; one that only
    // calls SetCheck still gets the automatic state.
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info;
        // With info given, CCmdTarget::OnCmdMsg looks the handler up without running the command.
        const BOOL bHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(bHandler);
    }
}
