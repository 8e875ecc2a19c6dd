#pragma once

#include "gbp_library.h"

// Each entry point called with its real arguments. On i686 a call goes through a wrapper that
// puts the stack pointer back afterwards, because a gbp.dll may have been built with either
// __stdcall (the callee pops its arguments) or __cdecl (the caller does) and its export table
// does not say which. On x86-64 there is one calling convention and the calls are plain.

int callInitGBPMode(AnyEntryPoint entry, int port);
int callEndGBPMode(AnyEntryPoint entry);
int callReadNVMFile(AnyEntryPoint entry, unsigned char group, unsigned char slot, void* buffer,
                    int size);
int callWriteNVMFile(AnyEntryPoint entry, unsigned char group, unsigned char slot, const void* data,
                     int length);
int callClearNVMFile(AnyEntryPoint entry, unsigned char group, unsigned char slot);
int callGetNVMFileSize(AnyEntryPoint entry, unsigned char group, unsigned char slot);
