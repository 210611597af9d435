#pragma once
// The user's session bus, found the way libdbus finds it but read afresh each time (libdbus
// keeps the first address it saw) and never by autolaunch: no bus means no desktop.

#include <QString>

// DBUS_SESSION_BUS_ADDRESS, else the bus that started this program for an activation, else
// the runtime folder's bus; empty when there is none.
QString SessionBusAddress();
