#pragma once
// A reference to a callable that a solver calls back, such as the
// residuals of the system it solves: a pointer to the callable and a
// function that calls it, so a call costs what a call through a function
// pointer costs and nothing is allocated. It does not own the callable,
// which must outlive it; it is made only from an lvalue (a named callable
// or an object and one of its member functions), never from a temporary.

#include <memory>
#include <type_traits>
#include <utility>

namespace corvane {

template <class Signature>
class FunctionRef;

template <class R, class... Args>
class FunctionRef<R(Args...)> {
public:
    template <class F>
    requires(!std::is_same_v<std::remove_cv_t<F>, FunctionRef> && std::is_invocable_r_v<R, F&, Args...>)
        FunctionRef(F& f)
    noexcept  // NOLINT: implicit, as a function pointer converts
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          call_([](void* object, Args... args) -> R {
              return (*static_cast<F*>(object))(std::forward<Args>(args)...);
          }) {}

    // The member function Member of `object`.
    template <auto Member, class C>
    static FunctionRef to_member(C& object) noexcept {
        FunctionRef ref;
        ref.object_ = std::addressof(object);
        ref.call_ = [](void* o, Args... args) -> R {
            return (static_cast<C*>(o)->*Member)(std::forward<Args>(args)...);
        };
        return ref;
    }

    R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

private:
    FunctionRef() = default;
    void* object_ = nullptr;
    R (*call_)(void*, Args...) = nullptr;
};

}  // namespace corvane
