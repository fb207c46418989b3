#pragma once
// The library's exports, as the host calls them (dlsym by these names). Every argument is a
// machine word; none returns a result and no exception ever leaves one of them.
//
// The host calls, in this order: DBSync once, Ex_F_ContratoCambio any number of times, LibExit,
// then it unloads the library. The host owns the QApplication and creates it before the first call.
#include <cstdint>

extern "C" {

// handle: the host's open database session, a db::Connection* (korva-host: its
// hostdb::HostConnection). The library adopts it and never closes it. reserved, reserved2: never read.
void DBSync(std::uintptr_t reserved, std::uintptr_t handle, std::uintptr_t reserved2);

// Opens the exchange-contract list; modal nonzero: modal, after the clock check.
void Ex_F_ContratoCambio(std::uintptr_t reserved, unsigned char modal);

// Releases every object of the library; nothing of it may be used afterwards.
void LibExit();

using DBSyncFunction = void (*)(std::uintptr_t, std::uintptr_t, std::uintptr_t);
using Ex_F_ContratoCambioFunction = void (*)(std::uintptr_t, unsigned char);
using LibExitFunction = void (*)();
}
