#pragma once
// Message maps: a static table per class, chained to its base class's table.

#include <type_traits>

#include "win32/types.h"

class CCmdTarget;

struct AFX_MSGMAP_ENTRY {
    UINT message = 0;  // 0 ends the table
    UINT code = 0;     // WM_COMMAND: the notification code (0 for menus, buttons' BN_CLICKED)
    UINT id = 0;       // WM_COMMAND: the control or command id
    // All handlers share this one signature, so entries of different kinds fit in one array.
    LRESULT (*thunk)(CCmdTarget& target, WPARAM wparam, LPARAM lparam) = nullptr;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*base)() = nullptr;
    const AFX_MSGMAP_ENTRY* entries = nullptr;
};

namespace afx {

// Left undefined, so that a handler which is not a non-const member function fails to compile.
template <typename T>
struct member_of;
template <typename C, typename R, typename... A>
struct member_of<R (C::*)(A...)> {
    using type = C;
};

// The class that declares the handler: for an inherited member named through a derived class, this
// is the base.
template <auto Fn>
using class_of = typename member_of<decltype(Fn)>::type;

// The downcast is unchecked. It holds because a search starts from the target's own map and visits
// only its base classes.
template <auto Fn>
LRESULT call_void(CCmdTarget& target, WPARAM, LPARAM) {
    (static_cast<class_of<Fn>&>(target).*Fn)();
    return 0;
}

template <auto Fn>
LRESULT call_syscommand(CCmdTarget& target, WPARAM wparam, LPARAM lparam) {
    (static_cast<class_of<Fn>&>(target).*Fn)(static_cast<UINT>(wparam), lparam);
    return 0;
}

template <auto Fn>
LRESULT call_size(CCmdTarget& target, WPARAM wparam, LPARAM lparam) {
    // The width is in the low word and the height in the high word: 0x00C80140 gives 320 and 200.
    const auto packed = static_cast<std::uintptr_t>(lparam);
    (static_cast<class_of<Fn>&>(target).*Fn)(static_cast<UINT>(wparam), LOWORD(packed),
                                             HIWORD(packed));
    return 0;
}

template <auto Fn>
LRESULT call_query_icon(CCmdTarget& target, WPARAM, LPARAM) {
    // Here the handler's result is the answer to the message, where the other thunks return 0.
    return reinterpret_cast<LRESULT>((static_cast<class_of<Fn>&>(target).*Fn)());
}

template <auto Fn>
LRESULT call_drop(CCmdTarget& target, WPARAM wparam, LPARAM) {
    (static_cast<class_of<Fn>&>(target).*Fn)(reinterpret_cast<HDROP>(wparam));
    return 0;
}

// The sender's window is another program's: the handler is given no framework window for it.
template <auto Fn>
LRESULT call_copy_data(CCmdTarget& target, WPARAM, LPARAM lparam) {
    return (static_cast<class_of<Fn>&>(target).*Fn)(nullptr,
                                                    reinterpret_cast<COPYDATASTRUCT*>(lparam));
}

template <auto Fn>
LRESULT call_enable(CCmdTarget& target, WPARAM wparam, LPARAM) {
    (static_cast<class_of<Fn>&>(target).*Fn)(wparam != 0 ? TRUE : FALSE);
    return 0;
}

}  // namespace afx

#define DECLARE_MESSAGE_MAP()                     \
  public:                                         \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)          \
    const AFX_MSGMAP* theClass::GetMessageMap() const { \
        return GetThisMessageMap();                     \
    }                                                   \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {   \
        using ThisClass [[maybe_unused]] = theClass;    \
        using TheBaseClass = baseClass;                 \
        static const AFX_MSGMAP_ENTRY entries[] = {
#define END_MESSAGE_MAP()                                                          \
    AFX_MSGMAP_ENTRY {}                                                            \
    }                                                                              \
    ;                                                                              \
    static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, &entries[0]}; \
    return &map;                                                                   \
    }

#define ON_COMMAND(id, memberFxn) \
    AFX_MSGMAP_ENTRY{WM_COMMAND, 0, static_cast<UINT>(id), &afx::call_void<&ThisClass::memberFxn>},
#define ON_BN_CLICKED(id, memberFxn)                                \
    AFX_MSGMAP_ENTRY{WM_COMMAND, BN_CLICKED, static_cast<UINT>(id), \
                     &afx::call_void<&ThisClass::memberFxn>},
#define ON_EN_CHANGE(id, memberFxn)                                \
    AFX_MSGMAP_ENTRY{WM_COMMAND, EN_CHANGE, static_cast<UINT>(id), \
                     &afx::call_void<&ThisClass::memberFxn>},
#define ON_WM_SYSCOMMAND() \
    AFX_MSGMAP_ENTRY{WM_SYSCOMMAND, 0, 0, &afx::call_syscommand<&ThisClass::OnSysCommand>},
#define ON_WM_PAINT() AFX_MSGMAP_ENTRY{WM_PAINT, 0, 0, &afx::call_void<&ThisClass::OnPaint>},
#define ON_WM_QUERYDRAGICON() \
    AFX_MSGMAP_ENTRY{WM_QUERYDRAGICON, 0, 0, &afx::call_query_icon<&ThisClass::OnQueryDragIcon>},
#define ON_WM_SIZE() AFX_MSGMAP_ENTRY{WM_SIZE, 0, 0, &afx::call_size<&ThisClass::OnSize>},
#define ON_WM_CLOSE() AFX_MSGMAP_ENTRY{WM_CLOSE, 0, 0, &afx::call_void<&ThisClass::OnClose>},
#define ON_WM_DROPFILES() \
    AFX_MSGMAP_ENTRY{WM_DROPFILES, 0, 0, &afx::call_drop<&ThisClass::OnDropFiles>},
#define ON_WM_COPYDATA() \
    AFX_MSGMAP_ENTRY{WM_COPYDATA, 0, 0, &afx::call_copy_data<&ThisClass::OnCopyData>},
#define ON_WM_ENABLE() AFX_MSGMAP_ENTRY{WM_ENABLE, 0, 0, &afx::call_enable<&ThisClass::OnEnable>},
