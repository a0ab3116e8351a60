#pragma once
// The root of the framework's classes that take commands and messages through a message map.

#include "afx/message_map.h"

class CCmdTarget {
  public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // Runs the handler that the map chain gives for a command; false when there is none.
    bool OnCmdMsg(UINT id, UINT code);

  protected:
    // The first entry for the message (and, for WM_COMMAND, the id and code), or null.
    const AFX_MSGMAP_ENTRY* FindEntry(UINT message, UINT id, UINT code) const;
};
