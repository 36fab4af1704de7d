// The file manager, memory manager and texture cache that font loading from a file names; the
// fuzz target parses bytes in memory and never reaches them.
#include <cstdlib>
#include <memory>
#include <string>

#include "QzFileManager.h"
#include "QzMemoryManager.h"
#include "scene/QzDrawTask.h"

void MemManFree(void*&) { std::abort(); }

namespace QZW {

Win::CQzFileManager* GetStaticFileManager() { std::abort(); }
std::shared_ptr<IQzTexture> CQzDrawTask::ShareTexture(const std::string&, bool) { std::abort(); }

}  // namespace QZW
