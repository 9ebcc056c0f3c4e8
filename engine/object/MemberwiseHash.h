#pragma once

#include "engine/core/CoreTypes.h"

class UScriptStruct;

// The hash of records that content defines: the members' hashes combined in declaration order, so equal values
// hash alike. Object references hash by identity.
uint32 HashRecordMembers(const UScriptStruct* Struct, const void* Value);

// Whether every member has a hash: scalars, names, strings, vectors, rotators, object references and records made
// of these. Texts, containers, class references and delegates have none.
bool CanHashRecordMembers(const UScriptStruct* Struct);

uint32 HashCombine(uint32 A, uint32 B);
