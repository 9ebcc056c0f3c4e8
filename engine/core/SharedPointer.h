#pragma once

#include <memory>
#include <utility>

// The engine's shared pointers. A reference is by convention never null; here it is the same pointer type, so the
// two convert freely as the game's code expects.
template <class T>
using TSharedPtr = std::shared_ptr<T>;
template <class T>
using TSharedRef = std::shared_ptr<T>;

template <class T, class... TArgs>
TSharedRef<T> MakeShared(TArgs&&... Args)
{
	return std::make_shared<T>(std::forward<TArgs>(Args)...);
}

template <class T>
TSharedPtr<T> MakeShareable(T* Object)
{
	return TSharedPtr<T>(Object);
}
