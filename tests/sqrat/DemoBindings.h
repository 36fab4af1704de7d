// The demonstration classes and functions the binding tests run scripts against.
#pragma once

#include <sqrat.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace demo {

// Counts live natives of each bound type, so tests see every release hook run exactly once.
struct Counts {
    int made = 0;
    int destroyed = 0;
    int Live() const { return made - destroyed; }
};

// A value class: copied on clone, passed by copy, results by copy, chained Set.
struct Vec {
    static inline Counts counts;
    float x = 0;
    float y = 0;

    Vec() { ++counts.made; }
    Vec(float ax, float ay) : x(ax), y(ay) { ++counts.made; }
    Vec(const Vec& other) : x(other.x), y(other.y) { ++counts.made; }
    Vec& operator=(const Vec&) = default;
    ~Vec() { ++counts.destroyed; }

    Vec& Set(float ax, float ay) {
        x = ax;
        y = ay;
        return *this;
    }
    Vec Scaled(float f) const { return Vec(x * f, y * f); }
    float Sum() const { return x + y; }
};

// Bytes behind integer properties.
struct Color8 {
    std::uint8_t r = 0;
    std::int16_t level = 0;
    std::string label;

    int GetR() const { return r; }
    void SetR(std::uint8_t value) { r = value; }
    std::int16_t GetLevel() const { return level; }
    void SetLevel(std::int16_t value) { level = value; }
};

// A record holding class-typed fields, handed out by reference.
struct Box {
    static inline Counts counts;
    Vec pos;
    int id = 0;
    Box() { ++counts.made; }
    Box(const Box& other) : pos(other.pos), id(other.id) { ++counts.made; }
    ~Box() { ++counts.destroyed; }
    Vec& Pos() { return pos; }
    const Vec& PosCopy() const { return pos; }
};

// A base class and a derived class whose base sits at an offset (the cast must adjust it).
struct Mat {
    static inline Counts counts;
    int value = 1;
    Mat() { ++counts.made; }
    Mat(const Mat& other) : value(other.value) { ++counts.made; }
    virtual ~Mat() { ++counts.destroyed; }
    virtual std::string Kind() const { return "Mat"; }
    int GetValue() const { return value; }
    Mat* Self() { return this; }
};

struct Padding {
    double pad[3] = {1, 2, 3};
};

struct SubMat : Padding, Mat {
    int extra = 5;
    std::string Kind() const override { return "SubMat"; }
    int Extra() const { return extra; }
};

// Owns a native resource: clone is refused.
struct Node {
    static inline Counts counts;
    int* resource;
    Node() : resource(new int(7)) { ++counts.made; }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node() {
        delete resource;
        ++counts.destroyed;
    }
    int Resource() const { return *resource; }
    // Like a scene node holding its children: released when the native goes, even inside sq_close.
    void Hold(Sqrat::Handle<Vec> v) { held = v; }
    Sqrat::Handle<Vec> held;
};

// Copyable natives whose class refuses clone; the derived class inherits the refusal.
struct Shape {
    int sides = 3;
};
struct Circle : Shape {
    float radius = 1;
};

// Members registered twice; the later registration wins.
struct Twice {
    int First() const { return 1; }
    int Second() const { return 2; }
};

// A native-owned record handed to scripts by reference.
Mat& Shared();

// Counts calls of natives that must not run after a conversion error.
inline int g_calls = 0;

void ResetCounts();
// Handles kept by the native Keep(v); they must be released before the VM closes.
int KeptCount();
void ReleaseKept();
void Bind(HSQUIRRELVM vm);

}  // namespace demo
