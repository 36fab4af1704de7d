#include "scene/QzScreen.h"

#include <cstdint>
#include <exception>
#include <new>

#include "QzMaterial.h"
#include "QzMesh.h"
#include "QzPrimLineList.h"
#include "graphics/IQzGraphics.h"
#include "mox/DebugTrace.h"

namespace QZW {

namespace {

// The depth range handed to the viewport.
constexpr float kNear = 0.1f;
constexpr float kFar = 200.0f;

// The low 32 bits of an address, as the failure traces print it.
unsigned int TraceAddress(const void* p) {
    return static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(p));
}

}  // namespace

CQzScreen::CQzScreen(int x, int y, int width, int height, int projectionMode)
    : m_environment(width, height), m_x(x), m_y(y), m_width(width), m_height(height) {
    m_environment.SetProjectionMode(projectionMode);
}

CQzScreen::~CQzScreen() {
    DeleteMaterialMeshes();
    for (CQzMesh* mesh : m_spareMeshes) delete mesh;
}

bool CQzScreen::HasContent() const {
    for (const CQzNode& list : m_layerLists) {
        if (list.GetChildCount() != 0) return true;
    }
    return !m_materialMeshes.empty() || !m_materialLines.empty();
}

void CQzScreen::Render(IQzGraphics* graphics) {
    m_hasContent = 0;
    graphics->SetFrameBuffer(kFrameBufferScene);
    ApplyViewport(graphics);
    if (m_environmentEnabled) AppendChild(&m_environment);
    AppendChild(&m_camera);
    if (!HasContent()) return;
    m_hasContent = 1;
    for (CQzNode& list : m_layerLists) m_camera.AppendChild(&list);
    CQzNode& first = m_layerLists[kNodeList];
    for (const auto& pair : m_materialMeshes) first.AppendChild(pair.second);
    for (const auto& pair : m_materialLines) first.AppendChild(pair.second);
}

void CQzScreen::ApplyViewport(IQzGraphics* graphics) const {
    graphics->SetViewport(m_x, m_y, m_width, m_height, kNear, kFar);
}

void CQzScreen::Clear() {
    CQzNode::Clear();
    m_camera.Clear();
    m_environment.Clear();
    for (CQzNode& list : m_layerLists) list.Clear();
    RecycleMaterialMeshes();
}

void CQzScreen::RecycleMaterialMeshes() {
    m_spareMeshes.reserve(m_spareMeshes.size() + m_materialMeshes.size());
    for (auto& pair : m_materialMeshes) {
        pair.second->Clear();
        pair.second->SetMaterial(nullptr);
        m_spareMeshes.push_back(pair.second);
    }
    m_materialMeshes.clear();
    for (auto& pair : m_materialLines) delete pair.second;
    m_materialLines.clear();
}

CQzMesh* CQzScreen::TakeMesh() {
    if (m_spareMeshes.empty()) return new CQzMesh();
    CQzMesh* mesh = m_spareMeshes.back();
    m_spareMeshes.pop_back();
    return mesh;
}

void CQzScreen::DeleteMaterialMeshes() {
    for (auto& pair : m_materialMeshes) delete pair.second;
    for (auto& pair : m_materialLines) delete pair.second;
    m_materialMeshes.clear();
    m_materialLines.clear();
}

CQzMesh* CQzScreen::FindMaterialMesh(CQzMaterial* material) {
    for (const auto& pair : m_materialMeshes) {
        if (pair.first == material) return pair.second;
    }
    return nullptr;
}

CQzPrimLineList* CQzScreen::FindMaterialLine(CQzMaterial* material) {
    for (const auto& pair : m_materialLines) {
        if (pair.first == material) return pair.second;
    }
    return nullptr;
}

void CQzScreen::AppendMaterialMesh(CQzMaterial* material, CQzMesh* mesh) {
    m_materialMeshes.emplace_back(material, mesh);
}

CQzMesh* CQzScreen::GetMaterialMesh(CQzMaterial* material) {
    if (material == nullptr) return nullptr;
    try {
        if (CQzMesh* mesh = FindMaterialMesh(material)) return mesh;
        CQzMesh* mesh = nullptr;
        try {
            mesh = TakeMesh();
        } catch (const std::bad_alloc&) {
            DebugTrace("Throw NEW CQzMesh\n");
            return nullptr;
        }
        mesh->SetMaterial(material);
        try {
            AppendMaterialMesh(material, mesh);
        } catch (const std::exception&) {
            delete mesh;
            DebugTrace("Throw AppendMaterialMesh\n");
            return nullptr;
        }
        return mesh;
    } catch (const std::exception&) {
        DebugTrace("Throw GetMaterialMesh(%s:%x)\n", material->name.c_str(), TraceAddress(material));
        return nullptr;
    }
}

CQzPrimLineList* CQzScreen::GetMaterial_Line(CQzMaterial* material) {
    if (material == nullptr) return nullptr;
    CQzPrimLineList* lines = nullptr;
    try {
        if (CQzPrimLineList* found = FindMaterialLine(material)) return found;
        lines = new CQzPrimLineList();
        lines->SetMaterial(material);
        m_materialLines.emplace_back(material, lines);
        return lines;
    } catch (const std::exception&) {
        delete lines;
        DebugTrace("Throw GetMaterial_Line(%s:%x)\n", material->name.c_str(), TraceAddress(material));
        return nullptr;
    }
}

}  // namespace QZW
