// Conversions between script values and native parameter and result types.
//
// Parameters: integer kinds take an integer, a float (toward zero) or a bool and keep the low bits
// of the target type; float kinds take a float, an integer or a bool; bool takes any value (null,
// 0, 0.0 and false are false); strings take any value in its string form; bound classes take an
// instance of the class or of a class derived from it: by value, const reference or reference
// (never null) or by pointer and Handle (null accepted). A value that does not convert yields
// "wrong type (<expected> expected, got <type>)".
// Results: bool, integers (the low 32 bits), floats, strings (copied), Object, class values and
// const references (a new instance owning a copy), class references and pointers (an instance
// referring to the native, which it never deletes; null pointers push null).
#pragma once

#include "sqratClassType.h"
#include "sqratHandle.h"
#include "sqratObject.h"

#include <squirrel.h>

#include <cstddef>
#include <string>
#include <type_traits>

namespace Sqrat {

// The type name of the value at idx as the error texts give it: the class name of a bound
// instance, the script type name otherwise, "unknown" when there is none.
std::string TypeName(HSQUIRRELVM vm, SQInteger idx);
std::string WrongTypeText(HSQUIRRELVM vm, SQInteger idx, const std::string& expected);

namespace detail {

extern const SQChar kWrongParameterCount[];
extern const SQChar kUnboundResult[];

bool ToInteger(const HSQOBJECT& o, SQInteger& out);
// error = the wrong-type text for the value at idx (out of line: the readers' fast paths inline).
[[gnu::cold]] void SetWrongType(HSQUIRRELVM vm, SQInteger idx, const char* expected, std::string& error);
// The same with the script name of the class of tag expected.
[[gnu::cold]] void SetWrongInstance(HSQUIRRELVM vm, SQInteger idx, void* tag, std::string& error);
// Inline: float parameters (positions, sizes) are most often given as integers.
inline bool ToFloat(const HSQOBJECT& o, SQFloat& out) {
    switch (o._type) {
        case OT_FLOAT: out = o._unVal.fFloat; return true;
        case OT_INTEGER: out = static_cast<SQFloat>(o._unVal.nInteger); return true;
        case OT_BOOL: out = o._unVal.nInteger != 0 ? 1 : 0; return true;
        default: return false;
    }
}
bool ToBool(const HSQOBJECT& o);
// The string form of the value at idx. A value that is no string is converted onto the top of the
// stack, which must stay there while the text is used.
// The string form of the value at idx (pushed on the stack when it is not a string itself). When
// the value's _tostring raises, error (when given) takes the raised text.
const SQChar* ToText(HSQUIRRELVM vm, SQInteger idx, SQInteger& length, std::string* error = nullptr);

template <class T>
struct Type {
    using type = T;
};

template <class T>
struct IsInstanceRef : std::false_type {};
template <class T>
struct IsInstanceRef<InstanceRef<T>> : std::true_type {
    using Native = T;
};

template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {
    using Native = T;
};

template <class T>
inline constexpr bool kAlwaysFalse = false;

template <class T>
inline constexpr bool kIsClassPointer = std::is_pointer_v<T>&& std::is_class_v<std::remove_pointer_t<T>>;

// Every parameter reader converts in its constructor the value o read from stack index idx, and
// sets error when the value does not fit.
template <class N>
class IntegerArg {
public:
    IntegerArg(HSQUIRRELVM vm, SQInteger idx, const HSQOBJECT& o, std::string& error) {
        SQInteger raw = 0;
        if (o._type == OT_INTEGER)
            raw = o._unVal.nInteger;
        else if (!ToInteger(o, raw))
            SetWrongType(vm, idx, "integer", error);
        value_ = static_cast<N>(raw);
    }
    N Get() const { return value_; }

private:
    N value_{};
};

template <class F>
class FloatArg {
public:
    FloatArg(HSQUIRRELVM vm, SQInteger idx, const HSQOBJECT& o, std::string& error) {
        SQFloat raw = 0;
        if (!ToFloat(o, raw)) SetWrongType(vm, idx, "float", error);
        value_ = static_cast<F>(raw);
    }
    F Get() const { return value_; }

private:
    F value_{};
};

class BoolArg {
public:
    BoolArg(HSQUIRRELVM, SQInteger, const HSQOBJECT& o, std::string&) : value_(ToBool(o)) {}
    bool Get() const { return value_; }

private:
    bool value_;
};

class CStringArg {
public:
    CStringArg(HSQUIRRELVM vm, SQInteger idx, const HSQOBJECT&, std::string& error) {
        SQInteger length = 0;
        text_ = ToText(vm, idx, length, &error);
    }
    const SQChar* Get() const { return text_; }

private:
    const SQChar* text_ = nullptr;
};

class StringArg {
public:
    StringArg(HSQUIRRELVM vm, SQInteger idx, const HSQOBJECT&, std::string& error) {
        const SQInteger top = sq_gettop(vm);
        SQInteger length = 0;
        const SQChar* text = ToText(vm, idx, length, &error);
        value_.assign(text, static_cast<size_t>(length));
        sq_settop(vm, top);
    }
    const std::string& Get() const { return value_; }

private:
    std::string value_;
};

class ObjectArg {
public:
    ObjectArg(HSQUIRRELVM vm, SQInteger idx, const HSQOBJECT&, std::string&)
        : value_(Object::FromStack(vm, idx)) {}
    const Object& Get() const { return value_; }

private:
    Object value_;
};

// A bound instance that must be there (by value, const reference, reference; receivers).
template <class T>
class InstanceArg {
public:
    InstanceArg(HSQUIRRELVM vm, SQInteger idx, const HSQOBJECT& o, std::string& error)
        : native_(InstanceOf<T>(vm, o)) {
        if (native_ == nullptr) SetWrongInstance(vm, idx, TagOf<T>(), error);
    }
    T& Get() const { return *native_; }
    T* Pointer() const { return native_; }

private:
    T* native_;
};

// A bound instance or null.
template <class T>
class PointerArg {
public:
    PointerArg(HSQUIRRELVM vm, SQInteger idx, const HSQOBJECT& o, std::string& error) {
        if (o._type != OT_NULL) {
            InstanceArg<T> instance(vm, idx, o, error);
            native_ = instance.Pointer();
        }
    }
    T* Get() const { return native_; }

private:
    T* native_ = nullptr;
};

template <class T>
class HandleArg {
public:
    HandleArg(HSQUIRRELVM vm, SQInteger idx, const HSQOBJECT& o, std::string& error) {
        PointerArg<T> pointer(vm, idx, o, error);
        if (pointer.Get() != nullptr) value_ = Handle<T>(pointer.Get(), Object::FromStack(vm, idx));
    }
    const Handle<T>& Get() const { return value_; }

private:
    Handle<T> value_;
};

// A bound instance or null, valid for the call (the value stays in its stack slot until then).
template <class T>
class InstanceRefArg {
public:
    InstanceRefArg(HSQUIRRELVM vm, SQInteger idx, const HSQOBJECT& o, std::string& error) {
        PointerArg<T> pointer(vm, idx, o, error);
        if (pointer.Get() != nullptr) value_ = InstanceRef<T>(pointer.Get(), vm, o);
    }
    const InstanceRef<T>& Get() const { return value_; }

private:
    InstanceRef<T> value_;
};

template <class P>
constexpr auto SelectArg() {
    using D = std::remove_cv_t<std::remove_reference_t<P>>;
    if constexpr (std::is_same_v<D, bool>)
        return Type<BoolArg>{};
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>)
        return Type<IntegerArg<D>>{};
    else if constexpr (std::is_floating_point_v<D>)
        return Type<FloatArg<D>>{};
    else if constexpr (std::is_same_v<D, const SQChar*>)
        return Type<CStringArg>{};
    else if constexpr (std::is_same_v<D, std::string>)
        return Type<StringArg>{};
    else if constexpr (std::is_same_v<D, Object>)
        return Type<ObjectArg>{};
    else if constexpr (IsHandle<D>::value)
        return Type<HandleArg<typename IsHandle<D>::Native>>{};
    else if constexpr (IsInstanceRef<D>::value)
        return Type<InstanceRefArg<typename IsInstanceRef<D>::Native>>{};
    else if constexpr (kIsClassPointer<D>)
        return Type<PointerArg<std::remove_cv_t<std::remove_pointer_t<D>>>>{};
    else if constexpr (std::is_class_v<D>)
        return Type<InstanceArg<D>>{};
    else
        static_assert(kAlwaysFalse<P>, "no script conversion for this native parameter type");
}

// The reader of a native parameter of type P.
template <class P>
using ArgFor = typename decltype(SelectArg<P>())::type;

// Pushes a value of any convertible kind; class values are copied, class pointers referenced.
template <class V>
bool PushValue(HSQUIRRELVM vm, const V& value) {
    using D = std::remove_cv_t<V>;
    if constexpr (std::is_same_v<D, std::nullptr_t>) {
        sq_pushnull(vm);
    } else if constexpr (std::is_same_v<D, bool>) {
        sq_pushbool(vm, value ? SQTrue : SQFalse);
    } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
        sq_pushinteger(vm, static_cast<SQInteger>(value));
    } else if constexpr (std::is_floating_point_v<D>) {
        sq_pushfloat(vm, static_cast<SQFloat>(value));
    } else if constexpr (std::is_same_v<D, const SQChar*> || std::is_same_v<D, SQChar*>) {
        if (value == nullptr)
            sq_pushnull(vm);
        else
            sq_pushstring(vm, value, -1);
    } else if constexpr (std::is_array_v<D> &&
                         std::is_same_v<std::remove_cv_t<std::remove_extent_t<D>>, SQChar>) {
        sq_pushstring(vm, value, -1);
    } else if constexpr (std::is_same_v<D, std::string>) {
        sq_pushstring(vm, value.data(), static_cast<SQInteger>(value.size()));
    } else if constexpr (std::is_same_v<D, Object>) {
        if (value.GetVM() == nullptr)
            sq_pushnull(vm);
        else
            sq_pushobject(vm, value.GetObject());
    } else if constexpr (IsHandle<D>::value) {
        return PushValue(vm, value.Instance());
    } else if constexpr (kIsClassPointer<D>) {
        return PushReference(vm, value, 0);
    } else if constexpr (std::is_class_v<D>) {
        return PushCopy(vm, value);
    } else {
        static_assert(kAlwaysFalse<V>, "no script conversion for this native value type");
    }
    return true;
}

// Pushes a native result: references and pointers to bound classes become references that keep
// ownerIdx (absolute, 0 for none) alive, except const references, which are copied (scripts cannot
// write through them); everything else as PushValue.
template <class R>
bool PushResult(HSQUIRRELVM vm, R&& value, SQInteger ownerIdx) {
    using D = std::remove_cv_t<std::remove_reference_t<R>>;
    if constexpr (std::is_lvalue_reference_v<R> && std::is_class_v<D> && !std::is_same_v<D, std::string> &&
                  !std::is_same_v<D, Object> && !IsHandle<D>::value &&
                  !std::is_const_v<std::remove_reference_t<R>>)
        return PushReference(vm, &value, ownerIdx);
    else if constexpr (kIsClassPointer<D>)
        return PushReference(vm, value, ownerIdx);
    else
        return PushValue(vm, value);
}

}  // namespace detail
}  // namespace Sqrat
