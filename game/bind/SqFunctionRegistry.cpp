/*
 * Binds the collected entries in two passes, with a flag per entry so that the second pass takes
 * just those the first left over.
 */
#include "bind/SqFunctionRegistry.h"

#include "mox/DebugTrace.h"

#include <cstring>

namespace Sample {

void SqFunctionRegistry::BindInOrder(Sqrat::TableBase& table, const char* const* order,
                                     std::size_t count) const {
    std::vector<bool> bound(m_entries.size(), false);
    for (std::size_t i = 0; i < count; ++i) {
        // Names are compared as text and the first match wins; a second entry of the same name
        // waits for the final pass.
        std::size_t k = 0;
        while (k < m_entries.size() && std::strcmp(m_entries[k].name, order[i]) != 0) ++k;
        if (k == m_entries.size()) {
            DebugTrace("SQ_Bind: no binding module offers %s\n", order[i]);
            continue;
        }
        m_entries[k].bind(table, m_entries[k].name);
        bound[k] = true;
    }
    for (std::size_t k = 0; k < m_entries.size(); ++k)
        if (!bound[k]) m_entries[k].bind(table, m_entries[k].name);
}

}  // namespace Sample
