/*
 * Binds the scene node, sprite, mesh, model, font and material classes to Squirrel, with the hit
 * and material records that go with them. A script's Draw call queues a raw node pointer into a
 * layer of g_pGameDrawTask and leaves a hold there, so the object outlives the script's own
 * references until the layer is cleared. Materials take part in two steps: SetMaterial notes the
 * owning script instance on the material, and Draw later turns that note into a hold. Raw Squirrel
 * functions check their own arguments and raise script errors, while the plain bindings leave
 * argument conversion to Sqrat.
 */
#include "bind/SqSceneClasses.h"

#include <memory>
#include <new>
#include <string>

#include "GameDrawTask.h"
#include "IQzFileManager.h"
#include "IQzGameManager.h"
#include "IQzInputManager.h"
#include "IQzPadReader.h"
#include "ResourceManager.h"
#include "SqFont.h"
#include "SqMaterial.h"
#include "SqMesh.h"
#include "SqMeshModel.h"
#include "SqNode.h"
#include "SqSprite.h"
#include "bind/SQ_Bind.h"
#include "mox/DebugTrace.h"
#include "mox/StringUtil.h"

namespace Sample {

using QZW::CSqFont;
using QZW::CSqMaterial;
using QZW::CSqMesh;
using QZW::CSqMeshModel;
using QZW::CSqNode;
using QZW::CSqSprite;

namespace {

// Asks about pad 0, and answers false when a link in the chain from game manager to pad reader is
// null.
bool KeyboardActive() {
    QZW::IQzGameManager* manager = SqGameManager();
    QZW::IQzInputManager* input = manager != nullptr ? manager->GetInputManager() : nullptr;
    QZW::IQzPadReader* pads = input != nullptr ? input->GetPadReader() : nullptr;
    return pads != nullptr && pads->IsKeyboard(0);
}

// Returns what sq_throwerror returns, so a caller can pass it straight back to Squirrel as its own
// result. The message is copied into a Squirrel string, which is why the local text may go out of
// scope here.
SQInteger ThrowFormatted(HSQUIRRELVM vm, const char* format, int value) {
    std::string text;
    FormatStdString(text, format, value);
    return sq_throwerror(vm, text.c_str());
}

// A hold on the script instance of a material the scripts made.
std::shared_ptr<void> MaterialHold(HSQUIRRELVM vm, const CSqMaterial& material) {
    // The object is put together by hand because the material keeps a bare instance pointer, which
    // counts as no reference. It is valid here because SetNodeMaterial notes just those instances
    // that live as long as their native; the ScriptHold made from it is what then keeps both
    // alive.
    HSQOBJECT instance;
    sq_resetobject(&instance);
    instance._type = OT_INSTANCE;
    instance._unVal.pInstance = static_cast<SQInstance*>(material.scriptInstance);
    return ScriptHold(Sqrat::Object(vm, instance));
}

// Whether the script instance owns its native (it lives exactly as long as the native); a reference
// into another object's native (a model's material) does not.
bool OwnsNative(const Sqrat::Object& instance) {
    // The instance is pushed because sq_getinstanceup reads from the stack; the single pop below
    // runs on success and failure alike, so the stack ends as it began. The null type tag means no
    // class check is made here.
    HSQUIRRELVM vm = instance.GetVM();
    instance.Push();
    SQUserPointer up = nullptr;
    const bool owns =
        SQ_SUCCEEDED(sq_getinstanceup(vm, -1, &up, nullptr)) && up != nullptr &&
        !Sqrat::detail::IsReferenceRecord(*static_cast<const Sqrat::detail::InstanceRecord*>(up));
    sq_pop(vm, 1);
    return owns;
}

// SetMaterial(m) of a sprite or mesh, noting on m the script instance that owns it, for the draws
// that hold it.
template <class T>
void SetNodeMaterial(T& node, Sqrat::Handle<CSqMaterial> material) {
    // An instance that merely refers to a material, such as one from GetMaterial, can die before
    // the material does, so its pointer must not be noted. The material's earlier note, if it has
    // one, is then left as it was. An empty handle skips the note, and SetMaterial still runs.
    if (material && OwnsNative(material.Instance()))
        material->scriptInstance = material.Instance().GetObject()._unVal.pInstance;
    node.SetMaterial(material.Get());
}

// Draw(layer): queued into draw list 0 of the layer's screen while the list has room, and held
// with its material until the layer is cleared. Plain nodes are queued only when visible.
template <class T, bool kOnlyVisible>
SQInteger Draw(HSQUIRRELVM vm) {
    // Slot 1 is the node itself and slot 2 the layer, hence a stack top of exactly 2.
    // sq_getinteger also accepts a float and truncates it, so Draw(2.9) goes to layer 2.
    T* node = Sqrat::detail::InstanceOf<T>(vm, 1);
    SQInteger layer = 0;
    if (node == nullptr || sq_gettop(vm) != 2 || SQ_FAILED(sq_getinteger(vm, 2, &layer)))
        return sq_throwerror(vm, "Draw(layer): an integer layer expected");
    // The range is tested on the full SQInteger before the casts to int below. The message spells
    // out its upper bound, so it has to be changed together with kLayerCount.
    if (layer < 0 || layer >= CGameDrawTask::kLayerCount)
        return ThrowFormatted(vm, "Draw: layer %d out of range 0..17", int(layer));
    if (kOnlyVisible && !node->IsVisible()) return 0;
    // No draw task is not a script error: the call ends quietly with nothing queued and nothing
    // held.
    CGameDrawTask* target = g_pGameDrawTask;
    if (target == nullptr) return 0;
    // A full list refuses the node, and the return comes before the hold, so an object that was
    // not queued is not kept alive either.
    if (!target->GetLayer(int(layer))->GetLayerList(QZW::CQzScreen::kNodeList).AppendChild(node)) return 0;
    // The list stores the bare node pointer. If the script dropped its last reference before the
    // frame is drawn, that pointer would dangle without this hold.
    target->HoldUntilCleared(int(layer), ScriptHold(Sqrat::Object::FromStack(vm, 1)));
    const CSqMaterial* material = node->GetMaterial();
    // The material may be replaced on the node, or let go by the script, while the node is still
    // queued, so it needs a hold of its own. The material's address serves as the key, so several
    // nodes sharing one material in a layer need one hold between them. A material with no noted
    // instance is passed over.
    if (material != nullptr && material->scriptInstance != nullptr)
        target->HoldOnceUntilCleared(int(layer), material,
                                     [vm, material] { return MaterialHold(vm, *material); });
    return 0;
}

// PushBack(node) / Insert(node): a script error for what is no scene node or would make a cycle.
template <bool kFront>
SQInteger AddChild(HSQUIRRELVM vm) {
    CSqNode* self = Sqrat::detail::InstanceOf<CSqNode>(vm, 1);
    // The stack top is tested first, so slot 2 is read only when an argument was passed.
    CSqNode* child = sq_gettop(vm) == 2 ? Sqrat::detail::InstanceOf<CSqNode>(vm, 2) : nullptr;
    if (self == nullptr || child == nullptr) return sq_throwerror(vm, "a scene node expected");
    // The question is put to the child, since a cycle arises when the new parent already sits
    // beneath it. If A contains B, then B.PushBack(A) has self = B and child = A; A.Contains(B) is
    // true and the call is refused. Without this, a walk down the tree would never end.
    if (child->Contains(self)) return sq_throwerror(vm, "a node cannot contain itself");
    if (kFront)
        self->Insert(child);
    else
        self->PushBack(child);
    return 0;
}

// Shared by the base and derived binders: C is the Sqrat class being filled, while the bound
// methods are CSqNode's own in each case.
template <class C>
void NodeTransforms(C& c) {
    c.Func("SetPos", &CSqNode::SetPos)
        .Func("SetScale", &CSqNode::SetScale)
        .Func("SetRotate", &CSqNode::SetRotate);
}

// Used for the node and sprite classes; the mesh, model and font binders add no such getters
// themselves.
template <class C>
void NodeGetters(C& c) {
    c.Func("GetPos", &CSqNode::GetPos)
        .Func("GetScale", &CSqNode::GetScale)
        .Func("GetRotate", &CSqNode::GetRotate);
}

void RegisterNode(HSQUIRRELVM vm) {
    Sqrat::Class<CSqNode, Sqrat::CloneRefused> node(vm, "CSqNode");
    NodeGetters(node);
    NodeTransforms(node);
    // This Draw skips hidden nodes. The derived classes inherit from CSqNode in Squirrel too, so
    // each binds a Draw of its own; otherwise a script would reach this one, with its visibility
    // test and its CSqNode pointer.
    node.SquirrelFunc("Draw", &Draw<CSqNode, true>)
        .Func("SetAlpha", &CSqNode::SetAlpha)
        .Func("SetColor", &CSqNode::SetColor)
        .Func("SetName", &CSqNode::SetName)
        .Func("GetName", &CSqNode::GetName)
        .SquirrelFunc("PushBack", &AddChild<false>)
        .SquirrelFunc("Insert", &AddChild<true>)
        .Func("Remove", &CSqNode::Remove)
        .Func("Clear", &CSqNode::Clear)
        .Func("Hide", &CSqNode::Hide)
        .Func("Show", &CSqNode::Show);
    Sqrat::RootTable(vm).Bind("CSqNode", node);
}

void RegisterSprite(HSQUIRRELVM vm) {
    Sqrat::DerivedClass<CSqSprite, CSqNode, Sqrat::CloneRefused> sprite(vm, "CSqSprite");
    sprite.Func("Set", [](CSqSprite& self, int w, int h, int u, int v, const std::string& texture) {
        // The draw task is looked up when the script calls Set, not when the class is bound, and
        // is passed as null when there is no game manager.
        QZW::IQzGameManager* manager = SqGameManager();
        self.Set(manager != nullptr ? manager->GetDrawTask() : nullptr, w, h, u, v, texture);
    });
    NodeGetters(sprite);
    NodeTransforms(sprite);
    // The class named in each member pointer matters: SetColor, Hide and Show are taken from
    // CSqSprite, but SetAlpha, Remove and Clear from CSqNode. SetMaterial goes through
    // SetNodeMaterial, because binding the native setter directly would leave the owning instance
    // unnoted and Draw could not hold the material.
    sprite.Func("SetColor", &CSqSprite::SetColor)
        .Func("SetAlign", &CSqSprite::SetAlign)
        .Func("SetMargin", &CSqSprite::SetMargin)
        .Func("SetMaterial", &SetNodeMaterial<CSqSprite>)
        .SquirrelFunc("PushBack", &AddChild<false>)
        .SquirrelFunc("Draw", &Draw<CSqSprite, false>)
        .Func("Remove", &CSqNode::Remove)
        .Func("Clear", &CSqNode::Clear)
        .Func("SetAlpha", &CSqNode::SetAlpha)
        .Func("SetSprite", &CSqSprite::SetSprite)
        .Func("Hide", &CSqSprite::Hide)
        .Func("Show", &CSqSprite::Show)
        .Func("GetName", &CSqNode::GetName)
        .Func("SetName", &CSqNode::SetName);
    Sqrat::RootTable(vm).Bind("CSqSprite", sprite);
}

void RegisterMesh(HSQUIRRELVM vm) {
    Sqrat::DerivedClass<CSqMesh, CSqNode, Sqrat::CloneRefused> mesh(vm, "CSqMesh");
    NodeTransforms(mesh);
    // Drawing and SetMaterial use the same templates as the sprite, so a mesh's material is noted
    // and held in the same way. The Append methods that need several values at once go through
    // lambdas to the inner mesh returned by GetMesh.
    mesh.SquirrelFunc("Draw", &Draw<CSqMesh, false>)
        .Func("SetAlpha", &CSqNode::SetAlpha)
        .Func("SetColor", &CSqNode::SetColor)
        .SquirrelFunc("PushBack", &AddChild<false>)
        .Func("SetMaterial", &SetNodeMaterial<CSqMesh>)
        .Func("Clear", &CSqMesh::Clear)
        .Func("Remove", &CSqNode::Remove)
        .Func("AppendVertex", &CSqMesh::AppendVertex)
        .Func("AppendColor", &CSqMesh::AppendColor)
        .Func("AppendTexCoord", &CSqMesh::AppendTexCoord)
        .Func("AppendNormal", &CSqMesh::AppendNormal)
        .Func("AppendIndex", &CSqMesh::AppendIndex)
        .Func("AppendPrim",
              [](CSqMesh& self, QZW::Matrix& m, QZW::Vector3 a, QZW::Vector3 b, QZW::Vector3 c, QZW::Color ca,
                 QZW::Color cb, QZW::Color cc) { self.GetMesh().AppendPrim(m, a, b, c, ca, cb, cc); })
        .Func("AppendSprite", [](CSqMesh& self, QZW::Vector3 p, QZW::Vector3 s, QZW::Vector3 r, int w, int h,
                                 int u, int v, QZW::Color color, int anchor) {
            // The three script vectors are spread out into nine floats in x, y, z order, because
            // the inner mesh takes loose numbers.
            self.GetMesh().AppendSprite(p.x, p.y, p.z, s.x, s.y, s.z, r.x, r.y, r.z, unsigned(w), unsigned(h),
                                        unsigned(u), unsigned(v), color, anchor);
        });
    Sqrat::RootTable(vm).Bind("CSqMesh", mesh);
}

// Draw(layer) of a model: each part into the draw list its material picks, while that list has
// room; each queued part held until the layer is cleared, so a part the model lets go of in
// between (ReleaseResource, or the model's end) is still there when the frame is drawn.
SQInteger DrawModel(HSQUIRRELVM vm) {
    CSqMeshModel* model = Sqrat::detail::InstanceOf<CSqMeshModel>(vm, 1);
    SQInteger layer = 0;
    if (model == nullptr || sq_gettop(vm) != 2 || SQ_FAILED(sq_getinteger(vm, 2, &layer)))
        return sq_throwerror(vm, "Draw(layer): an integer layer expected");
    if (layer < 0 || layer >= CGameDrawTask::kLayerCount)
        return ThrowFormatted(vm, "Draw: layer %d out of range 0..17", int(layer));
    // Comes before the loop, which copies the resulting matrix to each part. It also runs when
    // there is no draw task, so the model's matrix is brought up to date either way.
    model->UpdateMatrix();
    CGameDrawTask* target = g_pGameDrawTask;
    if (target == nullptr) return 0;
    for (const auto& part : model->GetParts()) {
        // The parts are queued as nodes of their own, without the model, so each must carry the
        // model's matrix itself.
        part->node.SetMatrix(model->GetMatrix());
        const int list = CSqMeshModel::DrawListOf(*part->material);
        // A negative list number means the part is not drawn. The tests run from left to right, so
        // a part is held only once its list has accepted it, and a full list does not stop later
        // parts from going into another one. The hold is a share of the part itself, not of the
        // model's script instance.
        if (list >= 0 && target->GetLayer(int(layer))->GetLayerList(list).AppendChild(&part->node))
            target->HoldUntilCleared(int(layer), part);
    }
    return 0;
}

// Runs when Squirrel frees the userdata made in GetModelMaterial. Squirrel owns the memory, so the
// shared_ptr is destroyed in place and not deleted; this gives back the share that placement new
// put there.
SQInteger ReleaseShare(SQUserPointer data, SQInteger /*size*/) {
    static_cast<std::shared_ptr<void>*>(data)->~shared_ptr();
    return 1;
}

// GetMaterial(name): the script material of the first part with that material name, or null. The
// instance keeps a share of the part, so the material stays valid after ReleaseResource or the
// model's end for as long as the script holds it.
SQInteger GetModelMaterial(HSQUIRRELVM vm) {
    CSqMeshModel* model = Sqrat::detail::InstanceOf<CSqMeshModel>(vm, 1);
    const SQChar* name = nullptr;
    if (model == nullptr || sq_gettop(vm) != 2 || SQ_FAILED(sq_getstring(vm, 2, &name)))
        return sq_throwerror(vm, "GetMaterial(name): a material name expected");
    // An unknown name and a material that is not a CSqMaterial both end as a null pointer after
    // the cast, so the script gets null for either and no error.
    std::shared_ptr<QZW::CQzMaterial> share = model->ShareMaterial(name);
    auto* material = dynamic_cast<CSqMaterial*>(share.get());
    if (material == nullptr) {
        sq_pushnull(vm);
        return 1;
    }
    // Moving the share into the userdata leaves the local one empty, but the raw material pointer
    // stays valid because the userdata now owns the share. The release hook is set straight
    // afterwards; without it the share would never be given up.
    new (sq_newuserdata(vm, sizeof(std::shared_ptr<void>))) std::shared_ptr<void>(std::move(share));
    sq_setreleasehook(vm, -1, &ReleaseShare);
    // The userdata is on top of the stack at this point, so sq_gettop gives its index, which ties
    // its lifetime to the new instance. The instance is a reference and not an owner, so
    // OwnsNative answers false for it and SetNodeMaterial does not note it.
    if (!Sqrat::detail::PushReference(vm, material, sq_gettop(vm)))
        return sq_throwerror(vm, "GetMaterial: CSqMaterial is not bound");
    return 1;
}

// A non-null result also proves that SqGameManager() is not null, which the model loaders rely on.
QZW::IQzFileManager* SqFileManager() {
    QZW::IQzGameManager* manager = SqGameManager();
    return manager != nullptr ? manager->GetFileManager() : nullptr;
}

// These are plain value records, so unlike the scene classes they are bound without CloneRefused.
void RegisterHitRecords(HSQUIRRELVM vm) {
    Sqrat::Class<QZW::BoundBox> box(vm, "SqBoundBox");
    box.Var("pos", &QZW::BoundBox::pos)
        .Var("size", &QZW::BoundBox::size)
        .Func("GetMin", &QZW::BoundBox::GetMin)
        .Func("GetMax", &QZW::BoundBox::GetMax);
    Sqrat::RootTable(vm).Bind("SqBoundBox", box);
    Sqrat::Class<QZW::QzHitMeshInfo> mesh(vm, "QzHitMeshInfo");
    mesh.Var("IsHit", &QZW::QzHitMeshInfo::IsHit)
        .Var("GroundHight", &QZW::QzHitMeshInfo::GroundHight)
        .Var("MaterialName", &QZW::QzHitMeshInfo::MaterialName);
    Sqrat::RootTable(vm).Bind("QzHitMeshInfo", mesh);
    using Info = QZW::SqHitMeshInfo;
    Sqrat::Class<Info> info(vm, "SqHitMeshInfo");
    info.Var("IsHit", &Info::IsHit)
        .Var("IsInBound", &Info::IsInBound)
        .Var("GroundHight", &Info::GroundHight)
        .Var("MaterialName", &Info::MaterialName)
        .Var("TopHight", &Info::TopHight)
        .Var("TopMaterialName", &Info::TopMaterialName)
        .Var("zaxis", &Info::zaxis)
        .Var("MeshCenterPos", &Info::MeshCenterPos)
        .Var("BoundBox", &Info::BoundBox);
    Sqrat::RootTable(vm).Bind("SqHitMeshInfo", info);
}

void RegisterMeshModel(HSQUIRRELVM vm) {
    Sqrat::DerivedClass<CSqMeshModel, CSqNode, Sqrat::CloneRefused> model(vm, "CSqMeshModel");
    model
        .Func("Load",
              [](CSqMeshModel&, const std::string& name) {
                  DebugTrace("CSqMeshModel.Load(%s)\n", name.c_str());
                  return false;
              })
        .Func("LoadBin",
              [](CSqMeshModel& self, const std::string& path, bool makeBuffers, bool deleteRelease) {
                  // The file manager is fetched at the time of the call; without one the load
                  // fails with false and the model is left untouched.
                  QZW::IQzFileManager* files = SqFileManager();
                  if (files == nullptr) return false;
                  // The game manager needs no null test here, since SqFileManager got its result
                  // through it. The graphics object is set before the load starts, so the model
                  // already has it while loading.
                  self.SetGraphics(SqGameManager()->GetGraphics());
                  return self.LoadBin(*files, path, makeBuffers, deleteRelease);
              })
        .Func("LoadBinAsync",
              [](CSqMeshModel& self, const std::string& path, bool makeBuffers, bool deleteRelease) {
                  QZW::IQzFileManager* files = SqFileManager();
                  // There is no return value to report this with: the call does nothing, and
                  // UpdateLoadBinAsync answers false for as long as the file manager is missing.
                  if (files == nullptr) return;
                  self.SetGraphics(SqGameManager()->GetGraphics());
                  self.LoadBinAsync(*files, path, makeBuffers, deleteRelease);
              })
        .Func("UpdateLoadBinAsync", [](CSqMeshModel& self) {
            QZW::IQzFileManager* files = SqFileManager();
            return files != nullptr && self.UpdateLoadBinAsync(*files);
        });
    NodeTransforms(model);
    model.Func("SetName", &CSqNode::SetName)
        .Func("GetName", &CSqNode::GetName)
        .Func("Update",
              [](CSqMeshModel& self) {
                  // The animation advances by the manager's current frame step, or by 1.0 when
                  // there is no manager.
                  QZW::IQzGameManager* manager = SqGameManager();
                  self.Update(manager != nullptr ? manager->GetFrameStep() : 1.0f);
              })
        .SquirrelFunc("Draw", &DrawModel)
        .Func("Remove", &CSqNode::Remove)
        .Func("Clear", &CSqNode::Clear)
        .Func("SetAlpha", &CSqNode::SetAlpha)
        .Func("SetColor", &CSqNode::SetColor)
        .SquirrelFunc("PushBack", &AddChild<false>)
        .Func("GetGroundHight", [](CSqMeshModel& self, QZW::Vector3 p) { return self.GetGroundHight(p); })
        .Func("GetGroundInfo", [](CSqMeshModel& self, QZW::Vector3 p) { return self.GetGroundInfo(p); })
        .Func("GetGroundInfo2", [](CSqMeshModel& self, float x, float y,
                                   float z) { return self.GetGroundInfo(QZW::Vector3(x, y, z)); })
        .Func("GetGroundInfoXY", [](CSqMeshModel& self, QZW::Vector3 p) { return self.GetGroundInfoXY(p); })
        .Func("GetGroundInfoXY2", [](CSqMeshModel& self, float x, float y,
                                     float z) { return self.GetGroundInfoXY(QZW::Vector3(x, y, z)); })
        .Func("PlayMeshAnim", &CSqMeshModel::PlayMeshAnim)
        .Func("PlaySkinAnim", &CSqMeshModel::PlaySkinAnim)
        .Func("SetAnimSpeed", &CSqMeshModel::SetAnimSpeed)
        .SquirrelFunc("GetMaterial", &GetModelMaterial)
        .Func("IsEndAnim", &CSqMeshModel::IsEndAnim)
        .Func("SetMeshMaterial_TexOffset", &CSqMeshModel::SetMeshMaterial_TexOffset)
        .Func("SetMeshMaterial_Tex1Offset", &CSqMeshModel::SetMeshMaterial_Tex1Offset)
        .Func("SetMeshMaterial_SetYuragiParam", &CSqMeshModel::SetMeshMaterial_SetYuragiParam)
        .Func("SetMeshMaterial_ProjectMapMatrix",
              [](CSqMeshModel& self, const std::string& name, QZW::Matrix m) {
                  self.SetMeshMaterial_ProjectMapMatrix(name, m);
              })
        .Func("SetAnimFrame", &CSqMeshModel::SetAnimFrame)
        .Func("GetAnimFrame", &CSqMeshModel::GetAnimFrame)
        .Func("ReleaseResource", &CSqMeshModel::ReleaseResource)
        .Func("SetLoop", &CSqMeshModel::SetLoop)
        .Func("CalcBoundBox", &CSqMeshModel::CalcBoundBox);
    Sqrat::RootTable(vm).Bind("CSqMeshModel", model);
    RegisterHitRecords(vm);
}

void RegisterFont(HSQUIRRELVM vm) {
    Sqrat::DerivedClass<CSqFont, CSqNode, Sqrat::CloneRefused> font(vm, "CSqFont");
    NodeTransforms(font);
    // The keyboard state is read at the moment the text is set. A later change of input device
    // does not reach the font through this binding until the script calls SetText again.
    font.Func("SetText", [](CSqFont& self, const std::string& text) { self.SetText(text, KeyboardActive()); })
        .Func("SetAlign", &CSqFont::SetAlign)
        .Func("SetLimitLength", &CSqFont::SetLimitLength)
        .Func("SetFontHeight", &CSqFont::SetFontHeight)
        .SquirrelFunc("Draw", &Draw<CSqFont, false>)
        .Func("Remove", &CSqNode::Remove)
        .SquirrelFunc("PushBack", &AddChild<false>)
        .Func("GetName", &CSqNode::GetName)
        .Func("SetName", &CSqNode::SetName)
        .Func("Clear", &CSqNode::Clear)
        .Func("SetAlpha", &CSqFont::SetAlpha)
        .Func("Hide", &CSqFont::Hide)
        .Func("Show", &CSqFont::Show)
        .Func("SetColor", &CSqFont::SetColor)
        .Func("SetTargetFrameBufferId", &CSqFont::SetTargetFrameBufferId)
        .Func("LoadFont", &CSqFont::LoadFont)
        .Func("IsHide", &CSqFont::IsHide)
        .Func("GetAlpha", &CSqNode::GetAlpha);
    Sqrat::RootTable(vm).Bind("CSqFont", font);
}

// A unit, shader, blend mode or frame buffer the renderer does not have is a script error.
SQInteger Refused(HSQUIRRELVM vm, const char* what, int value) {
    // The word in what becomes part of the format string, so it must not contain a percent sign.
    // With what = "shader" and value = 99 the script sees "CSqMaterial: shader 99 out of range".
    // The temporary string lives until the whole call has finished, so its c_str() is valid
    // throughout.
    return ThrowFormatted(vm, (std::string("CSqMaterial: ") + what + " %d out of range").c_str(), value);
}

// Squirrel is given a plain function pointer with no room for extra data, so the setter and the
// word for its error message travel as template arguments. Each pairing becomes a separate
// function.
template <bool (CSqMaterial::*kSet)(int), const char* kWhat>
SQInteger SetChecked(HSQUIRRELVM vm) {
    CSqMaterial* self = Sqrat::detail::InstanceOf<CSqMaterial>(vm, 1);
    SQInteger value = 0;
    if (self == nullptr || sq_gettop(vm) != 2 || SQ_FAILED(sq_getinteger(vm, 2, &value)))
        return sq_throwerror(vm, "an integer expected");
    // The range check is the setter's own: a false result is turned into a script error that names
    // the refused value.
    if (!(self->*kSet)(int(value))) return Refused(vm, kWhat, int(value));
    return 0;
}

// Named arrays because a string literal cannot be a template argument.
constexpr char kShader[] = "shader";
constexpr char kBlend[] = "blend mode";
constexpr char kFrameBuffer[] = "frame buffer";

SQInteger SetTexture(HSQUIRRELVM vm) {
    CSqMaterial* self = Sqrat::detail::InstanceOf<CSqMaterial>(vm, 1);
    SQInteger unit = 0;
    const SQChar* name = nullptr;
    SQBool async = SQFalse;
    // The top of 4 counts the material plus three arguments. sq_getbool takes nothing but a real
    // bool, so passing 0 or 1 for async is an error.
    if (self == nullptr || sq_gettop(vm) != 4 || SQ_FAILED(sq_getinteger(vm, 2, &unit)) ||
        SQ_FAILED(sq_getstring(vm, 3, &name)) || SQ_FAILED(sq_getbool(vm, 4, &async)))
        return sq_throwerror(vm, "SetTexture(unit, name, async) expected");
    // Checked before the setter runs, so that a false from SetTexture can be reported as a missing
    // frame buffer and not mixed up with a bad unit.
    if (unit < 0 || unit >= QZW::kTextureUnitCount) return Refused(vm, "texture unit", int(unit));
    if (!self->SetTexture(int(unit), name, async != SQFalse))
        return sq_throwerror(vm, "CSqMaterial: no such frame buffer");
    return 0;
}

// The setter has already run by the time this is called. Its false is reported as a bad texture
// unit, so the message carries the unit and not the mode or filter values.
SQInteger UnitChecked(HSQUIRRELVM vm, bool ok, SQInteger unit) {
    return ok ? 0 : Refused(vm, "texture unit", int(unit));
}

SQInteger SetTextureWrapMode(HSQUIRRELVM vm) {
    CSqMaterial* self = Sqrat::detail::InstanceOf<CSqMaterial>(vm, 1);
    SQInteger unit = 0, mode = 0;
    if (self == nullptr || sq_gettop(vm) != 3 || SQ_FAILED(sq_getinteger(vm, 2, &unit)) ||
        SQ_FAILED(sq_getinteger(vm, 3, &mode)))
        return sq_throwerror(vm, "SetTextureWrapMode(unit, mode) expected");
    return UnitChecked(vm, self->SetTextureWrapMode(int(unit), int(mode)), unit);
}

SQInteger SetTextureFilter(HSQUIRRELVM vm) {
    CSqMaterial* self = Sqrat::detail::InstanceOf<CSqMaterial>(vm, 1);
    SQInteger unit = 0, linearMin = 0, linearMag = 0;
    if (self == nullptr || sq_gettop(vm) != 4 || SQ_FAILED(sq_getinteger(vm, 2, &unit)) ||
        SQ_FAILED(sq_getinteger(vm, 3, &linearMin)) || SQ_FAILED(sq_getinteger(vm, 4, &linearMag)))
        return sq_throwerror(vm, "SetTextureFilter(unit, min, mag) expected");
    return UnitChecked(vm, self->SetTextureFilter(int(unit), int(linearMin), int(linearMag)), unit);
}

void RegisterMaterial(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    Sqrat::Class<CSqMaterial, Sqrat::CloneRefused> material(vm, "CSqMaterial");
    // Setters that can refuse a value are raw functions that raise script errors. The lambdas
    // store straight into the material's fields without a check, and the depth and blend switches
    // are kept as 1 or 0.
    material.SquirrelFunc("SetShaderType", &SetChecked<&CSqMaterial::SetShaderType, kShader>)
        .SquirrelFunc("SetTexture", &SetTexture)
        .SquirrelFunc("SetBlendMode", &SetChecked<&CSqMaterial::SetBlendMode, kBlend>)
        .Func("EnableDepthTest", [](CSqMaterial& m) { m.depthTest = 1; })
        .Func("DisableDepthTest", [](CSqMaterial& m) { m.depthTest = 0; })
        .Func("EnableDepthMask", [](CSqMaterial& m) { m.depthMask = 1; })
        .Func("DisableDepthMask", [](CSqMaterial& m) { m.depthMask = 0; })
        .Func("EnableAlphaBlend", [](CSqMaterial& m) { m.alphaBlend = 1; })
        .Func("DisableAlphaBlend", [](CSqMaterial& m) { m.alphaBlend = 0; })
        .Func("GetName", [](CSqMaterial& m) { return m.name; })
        .Func("SetName", [](CSqMaterial& m, const std::string& name) { m.name = name; })
        .Func("SetPaletteIndex", [](CSqMaterial& m, int index) { m.paletteIndex = index; })
        .Func("SetTexOffset",
              [](CSqMaterial& m, float u, float v) { m.texOffset[0] = u, m.texOffset[1] = v; })
        .Func("SetTex1Offset",
              [](CSqMaterial& m, float u, float v) { m.tex1Offset[0] = u, m.tex1Offset[1] = v; })
        .Func("SetProjectMapMatrix",
              [](CSqMaterial& m, const QZW::Matrix& matrix) { m.projectionMapMatrix = matrix; })
        .SquirrelFunc("SetTextureWrapMode", &SetTextureWrapMode)
        .SquirrelFunc("SetTextureFilter", &SetTextureFilter)
        .Func("SetGreaPow", [](CSqMaterial& m, float power) { m.greaPow = power; })
        .Func("SetGaussianDir",
              [](CSqMaterial& m, float x, float y) { m.gaussianDir[0] = x, m.gaussianDir[1] = y; })
        .Func("SetYuragiParam",
              [](CSqMaterial& m, float a, float b, float c) {
                  m.yuragiParam[0] = a, m.yuragiParam[1] = b, m.yuragiParam[2] = c;
              })
        .Func("SetZOffset", [](CSqMaterial& m, float z) { m.ofsZ = z; })
        .Func("SetTextureSize", [](CSqMaterial& m, float w, float h) { m.texSize[0] = w, m.texSize[1] = h; })
        .SquirrelFunc("SetTargetFrameBufferId",
                      &SetChecked<&CSqMaterial::SetTargetFrameBufferId, kFrameBuffer>)
        .Func("SetAlphaPriority", [](CSqMaterial& m, int priority) { m.alphaPriority = priority; })
        .Func("SetDeleteRelease", [](CSqMaterial& m, bool release) { m.deleteRelease = release; })
        .Func("ReleaseTexture", &CSqMaterial::ReleaseTexture);
    root.Bind("CSqMaterial", material);
    // Cleared before SQ_SetMaterialInfo is bound below, so entries that the scripts add through it
    // come after the clearing and are not lost to it.
    QZW::ClearMaterialTable();

    Sqrat::Class<QZW::SqMaterialInfo> info(vm, "SqMaterialInfo");
    info.Var("shaderType", &QZW::SqMaterialInfo::shaderType)
        .Var("blendmode", &QZW::SqMaterialInfo::blendmode)
        .Var("depthtest", &QZW::SqMaterialInfo::depthtest)
        .Var("depthmask", &QZW::SqMaterialInfo::depthmask)
        .Var("alphablend", &QZW::SqMaterialInfo::alphablend)
        .Var("alphaPriority", &QZW::SqMaterialInfo::alphaPriority)
        .Var("frameBufferId", &QZW::SqMaterialInfo::frameBufferId)
        .Var("texwidth", &QZW::SqMaterialInfo::texwidth)
        .Var("texheight", &QZW::SqMaterialInfo::texheight)
        .Var("texfilter", &QZW::SqMaterialInfo::texfilter)
        .Var("texwrapmode", &QZW::SqMaterialInfo::texwrapmode);
    // The count of names follows kTextureUnitCount: with a larger count the extra entries would be
    // null pointers, and with a smaller one the list would not compile.
    static const char* const kTexNames[QZW::kTextureUnitCount] = {"tex0", "tex1", "tex2", "tex3",
                                                                  "tex4", "tex5", "tex6", "tex7"};
    // A member pointer cannot name one element of an array, so each texture name becomes a
    // property with its own getter and setter. The unit is captured by value because the lambdas
    // outlive the loop: "tex3" keeps 3 and reads and writes i.tex[3].
    for (int unit = 0; unit < QZW::kTextureUnitCount; ++unit)
        info.Prop(
            kTexNames[unit], [unit](QZW::SqMaterialInfo& i) { return i.tex[unit]; },
            [unit](QZW::SqMaterialInfo& i, const std::string& name) { i.tex[unit] = name; });
    root.Bind("SqMaterialInfo", info);
    root.Func("SQ_SetMaterialInfo", [](const std::string& name, const QZW::SqMaterialInfo& record) {
        QZW::SetMaterialInfo(name, record);
    });
}

}  // namespace

std::shared_ptr<void> ScriptHold(const Sqrat::Object& value) {
    // The caller may be a coroutine whose VM is collected before the hold is let go, so the
    // reference is tied to the main VM when there is one, and to the value's own VM otherwise. The
    // shared_ptr<void> remembers how to destroy the Sqrat::Object, so a holder can drop it without
    // knowing its type.
    HSQUIRRELVM main = Sqrat::DefaultVM::Get();
    return std::make_shared<Sqrat::Object>(main != nullptr ? main : value.GetVM(), value.GetObject());
}

void RegisterSceneClasses(HSQUIRRELVM vm, Sqrat::RootTable& root) {
    // Both get the game manager before a class is bound, so it is in place when scripts make their
    // first material.
    QZW::CResourceManager::Instance().SetGameManager(SqGameManager());
    QZW::CSqMaterial::SetGameManager(SqGameManager());
    // Must come before the sprite, font, mesh and model, which name CSqNode as their base class.
    RegisterNode(vm);
    RegisterMaterial(vm, root);
    RegisterSprite(vm);
    RegisterFont(vm);
    RegisterMesh(vm);
    RegisterMeshModel(vm);
}

// The draw task's holds include Squirrel references, which have to be released while their VM is
// still open, so this must run before the VM is closed. With no draw task there is nothing to
// release.
void ReleaseQueuedSceneObjects() {
    if (g_pGameDrawTask != nullptr) g_pGameDrawTask->ReleaseHeld();
}

}  // namespace Sample
