/*
 * Looks up handlers in the chained message maps and runs them for commands. GetMessageMap is
 * virtual, so a search starts at the object's own class and moves towards the base; the first
 * match wins, which lets a derived class replace a base entry.
 */
#include "afx/cmd_target.h"

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {AFX_MSGMAP_ENTRY{}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(UINT message, UINT id, UINT code) const {
    // The root map has a null base, which ends the walk.
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->entries; entry->message != 0; ++entry) {
            if (entry->message != message) {
                continue;
            }
            // Other messages match by number alone.
            if (message != WM_COMMAND || (entry->id == id && entry->code == code)) {
                return entry;
            }
        }
    }
    return nullptr;
}

bool CCmdTarget::OnCmdMsg(UINT id, UINT code) {
    const AFX_MSGMAP_ENTRY* entry = FindEntry(WM_COMMAND, id, code);
    if (!entry) {
        return false;
    }
    entry->thunk(*this, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code)), 0);
    return true;
}
