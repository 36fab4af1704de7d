// One screen layer: a viewport of the virtual screen with its own environment (program,
// projection, states), a camera, four ordered lists of nodes queued for the frame, and one
// batching mesh and one line list per material. Rendering rebuilds its subtree for the frame.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "QzEnvironmentNode.h"
#include "QzMatrixNode.h"
#include "QzNode.h"

namespace QZW {

class CQzMaterial;
class CQzMesh;
class CQzPrimLineList;

class CQzScreen : public CQzNode {
public:
    static constexpr int kLayerListCount = 4;
    // The list of ordinary nodes, which also draws the batches; lists 1 to 3 follow it.
    static constexpr int kNodeList = 0;

    // projectionMode: a mode of CQzProjectionMatrixNode.
    CQzScreen(int x, int y, int width, int height, int projectionMode);
    // Deletes the batching meshes and line lists.
    ~CQzScreen() override;

    // Viewport, then the environment (when enabled) and the camera as children; with content,
    // the four lists under the camera and the batches (meshes, then line lists) in list 0.
    void Render(IQzGraphics* graphics) override;
    // The screen's rectangle as the renderer's viewport.
    void ApplyViewport(IQzGraphics* graphics) const;
    // Empties the screen, camera, environment and lists (nothing of them deleted), then drops the
    // batches: their meshes, emptied, serve the next batches with the room they grew to.
    void Clear() override;

    // The material's batching mesh, made on first use; null after a failure.
    CQzMesh* GetMaterialMesh(CQzMaterial* material);
    // The material's line list, made on first use; null after a failure.
    CQzPrimLineList* GetMaterial_Line(CQzMaterial* material);
    CQzMesh* FindMaterialMesh(CQzMaterial* material);
    void AppendMaterialMesh(CQzMaterial* material, CQzMesh* mesh);
    // Any queued node in a list, or any batch.
    bool HasContent() const;
    void DeleteMaterialMeshes();
    // Meshes kept for the next batches (no material, no geometry).
    std::size_t GetSpareMeshCount() const { return m_spareMeshes.size(); }

    CQzEnvironmentNode& GetEnvironment() { return m_environment; }
    CQzNode& GetLayerList(int index) { return m_layerLists[index]; }
    CQzMatrixNode& GetCamera() { return m_camera; }
    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    void SetEnvironmentEnabled(bool enabled) { m_environmentEnabled = enabled ? 1 : 0; }
    // Set by the last Render.
    bool GetHasContentFlag() const { return m_hasContent != 0; }

private:
    CQzPrimLineList* FindMaterialLine(CQzMaterial* material);
    // A spare mesh, or a new one.
    CQzMesh* TakeMesh();
    void RecycleMaterialMeshes();

    CQzEnvironmentNode m_environment;
    CQzNode m_layerLists[kLayerListCount];
    CQzMatrixNode m_camera;
    int m_x;
    int m_y;
    int m_width;
    int m_height;
    std::uint8_t m_environmentEnabled = 1;
    std::uint8_t m_hasContent = 0;
    std::vector<std::pair<CQzMaterial*, CQzMesh*>> m_materialMeshes;
    std::vector<std::pair<CQzMaterial*, CQzPrimLineList*>> m_materialLines;
    std::vector<CQzMesh*> m_spareMeshes;
};

}  // namespace QZW
