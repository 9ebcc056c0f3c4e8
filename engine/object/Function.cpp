/*
 * Validates, then runs a reflected function; a refusal is reported even when no body exists.
 */
#include "engine/object/Function.h"

EFunctionCallResult UFunction::Call(UObject* Object, void* Parms) const
{
	if (Validator && !Validator(Object, Parms))
	{
		return EFunctionCallResult::ValidationFailed;
	}
	if (!Invoker)
	{
		return EFunctionCallResult::NoBody;
	}
	Invoker(Object, Parms);
	return EFunctionCallResult::Ran;
}
