/*
 * Holds the process's resource table and looks entries up by id, giving null for an unknown one.
 */
#include "resources.h"

namespace platform {
namespace {

template <typename Map>
const typename Map::mapped_type* find_in(const Map& map, int id) {
    auto it = map.find(id);
    return it == map.end() ? nullptr : &it->second;
}

}  // namespace

const DialogTemplate* ResourceTable::dialog(int id) const {
    return find_in(dialogs, id);
}
const MenuTemplate* ResourceTable::menu(int id) const {
    return find_in(menus, id);
}
const IconGroup* ResourceTable::icon(int id) const {
    return find_in(icons, id);
}

// Built on first call, so registrations running during static initialisation find it ready.
ResourceTable& resources() {
    static ResourceTable table;
    return table;
}

}  // namespace platform
