#pragma once

#include "engine/core/CoreTypes.h"

// Property flags, as bits of one mask.
enum EPropertyFlags : uint64
{
	CPF_None = 0,
	CPF_Net = 1ull << 0,              // replicated from the server
	CPF_RepNotify = 1ull << 1,        // a replication callback runs on the client after a changed value arrives
	CPF_Edit = 1ull << 2,             // editable on class defaults and instances
	CPF_EditDefaultsOnly = 1ull << 3, // editable on class defaults only
	CPF_VisibleAnywhere = 1ull << 4,  // shown in the editor, not editable
	CPF_BlueprintReadWrite = 1ull << 5,
	CPF_BlueprintReadOnly = 1ull << 6,
	CPF_BlueprintAssignable = 1ull << 7, // content may bind to the delegate
	CPF_BlueprintCallable = 1ull << 8,   // content may broadcast the delegate
	CPF_Private = 1ull << 9,
	CPF_Config = 1ull << 10,
	CPF_Parm = 1ull << 11,
	CPF_OutParm = 1ull << 12,
	CPF_ReturnParm = 1ull << 13,
	CPF_Transient = 1ull << 14,
};
constexpr EPropertyFlags operator|(EPropertyFlags A, EPropertyFlags B)
{
	return EPropertyFlags(uint64(A) | uint64(B));
}

// Function flags.
enum EFunctionFlags : uint32
{
	FUNC_None = 0,
	FUNC_Native = 1u << 0,
	FUNC_Final = 1u << 1,
	FUNC_BlueprintCallable = 1u << 2, // content may call it
	FUNC_BlueprintEvent = 1u << 3,    // content implements it
	FUNC_Exec = 1u << 4,              // a console command
	FUNC_Net = 1u << 5,               // a remote call
	FUNC_NetServer = 1u << 6,
	FUNC_NetClient = 1u << 7,
	FUNC_NetMulticast = 1u << 8,
	FUNC_NetReliable = 1u << 9,
	FUNC_NetValidate = 1u << 10,
	FUNC_Private = 1u << 11,
	FUNC_Delegate = 1u << 12, // the signature of a delegate
	FUNC_Const = 1u << 13,
};
constexpr EFunctionFlags operator|(EFunctionFlags A, EFunctionFlags B)
{
	return EFunctionFlags(uint32(A) | uint32(B));
}

// Class flags.
enum EClassFlags : uint32
{
	CLASS_None = 0,
	CLASS_Config = 1u << 0,
	CLASS_NotPlaceable = 1u << 1,
	CLASS_Transient = 1u << 2,
	CLASS_Native = 1u << 3,
	CLASS_Abstract = 1u << 4,
};
constexpr EClassFlags operator|(EClassFlags A, EClassFlags B)
{
	return EClassFlags(uint32(A) | uint32(B));
}
