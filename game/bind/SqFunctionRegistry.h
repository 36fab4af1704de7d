// The global functions that the binding modules offer, collected and then bound into a table in
// the order of the global script-function table. Each module lists its functions in one table of
// entries (QZ_SQ_FUNCTION) and adds it in its Register...Functions.
#pragma once

#include <sqrat.h>

#include <cstddef>
#include <vector>

namespace Sample {

// One global function: its script name and the binder that installs it from its typed signature.
struct SqFunctionEntry {
    const char* name;
    void (*bind)(Sqrat::TableBase& table, const char* name);
};

template <auto Function>
void BindSqFunction(Sqrat::TableBase& table, const char* name) {
    table.Func<Function>(name);
}

// The entry of a native bound under its own name.
#define QZ_SQ_FUNCTION(function) \
    ::Sample::SqFunctionEntry { #function, &::Sample::BindSqFunction < &function> }

class SqFunctionRegistry {
public:
    template <std::size_t N>
    void Add(const SqFunctionEntry (&entries)[N]) {
        m_entries.insert(m_entries.end(), entries, entries + N);
    }

    // Binds the entries named in order, in that order, then those order does not name, in the
    // order they were added. A name that no module offers is traced and skipped.
    void BindInOrder(Sqrat::TableBase& table, const char* const* order, std::size_t count) const;

private:
    std::vector<SqFunctionEntry> m_entries;
};

}  // namespace Sample
