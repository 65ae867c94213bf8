/*
 * Implements the actions a scripted sequence can run: calls, waits, animator parameters, camera
 * and panel moves, map loads. Enter does one-off work, and Update advances timed work by DeltaTime
 * until it reports true. Settings travel as JSON: ToJson writes them, and
 * CreateQuorvelStateFromJson picks a factory by the type text, which builds the state and fills it
 * through its reader. A setting added to one side must be added to the other. Elapsed time is not
 * stored.
 */
#include "gameplay/QuorvelStates.h"

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

#include "core/Clock.h"
#include "core/Json.h"
#include "core/LoadingFile.h"
#include "gameplay/KeyedArray.h"
#include "render/Camera.h"
#include "render/Panels.h"
#include "scene/Component_Animator.h"
#include "scene/Maps.h"

namespace QuorvelStates {

namespace {

// Lerp(2, 6, 0.25) is 2 + 4 * 0.25 = 3. Rounding can keep t = 1 from giving exactly b; the timed
// states write their end value directly instead.
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)}; }
Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t), Lerp(a.w, b.w, t)};
}

// The interpolation parameter of a timed state that has not finished.
float Progress(float elapsed, float duration) { return std::clamp(elapsed / duration, 0.0f, 1.0f); }

bool ValidPanel(std::int32_t panel) { return panel >= 0 && panel < PanelCount; }

// The rect packs each axis as a pair: x and y are the minimum and maximum of the first axis, z and
// w those of the second. (0, 0.5, 0.25, 1) becomes min (0, 0.25) and max (0.5, 1). An index out of
// range writes nothing.
void WritePanel(std::int32_t panel, const Vector4& rect) {
    if (!ValidPanel(panel)) return;
    ScreenPanels.rects.min[panel] = {rect.x, rect.z};
    ScreenPanels.rects.max[panel] = {rect.y, rect.w};
}

void WriteCamera(const CameraEndpoint& at) {
    if (!Cameras.game) return;
    Cameras.game->position = at.position;
    Cameras.game->zoom = at.orthoSize;
}

// The entity is checked first, then its animator; a target lacking either is skipped without an
// error.
void SetAnimatorParameter(Entity entity, const std::string& name, bool value) {
    if (!IsLivingEntity(entity)) return;
    if (Component_Animator* animator = TryGetComponent<Component_Animator>(entity)) animator->runtime.SetParameter(name, value);
}

Json::Value Curve(std::int32_t type) {
    Json::Value curve(Json::objectValue);
    curve["type"] = type;
    return curve;
}

Json::Value WriteEndpoint(const CameraEndpoint& endpoint) {
    Json::Value object(Json::objectValue);
    object["position"] = WriteVector3(endpoint.position);
    object["orthoSize"] = static_cast<double>(endpoint.orthoSize);
    return object;
}

// Member `key` of `d`: {"position": {"x", "y", "z"}, "orthoSize": float}.
CameraEndpoint ReadEndpoint(const Json::Value& d, const char* key) {
    CameraEndpoint endpoint{};
    KeyedArray::ReadObjectMember(d, key, [&](const Json::Value& object) {
        KeyedArray::ReadMember(object, "position", [&](const Json::Value& v) { endpoint.position = ReadVector3(v); });
        endpoint.orthoSize = ReadJsonNumber<float>(object, "orthoSize");
    });
    return endpoint;
}

// {"curve": {"type": integer}}.
std::int32_t ReadCurveType(const Json::Value& d) {
    std::int32_t type = 0;
    KeyedArray::ReadObjectMember(d, "curve", [&](const Json::Value& curve) { type = ReadJsonNumber<std::int32_t>(curve, "type"); });
    return type;
}

Vector4 ReadVector4Member(const Json::Value& d, const char* key) {
    Vector4 v = Vector4Zero;
    KeyedArray::ReadMember(d, key, [&](const Json::Value& value) { v = ReadVector4(value); });
    return v;
}

} // namespace

void CSInvoke::Enter(Entity owner) {
    // The call may destroy this state: it runs on a copy.
    const Invoker call = invoker;
    call.Invoke(owner);
}

Json::Value CSInvoke::ToJson() const {
    Json::Value data(Json::objectValue);
    data["invoker"] = invoker.ToJson();
    return data;
}

// Time is added before the second test, so the tick that reaches the duration also finishes: from
// elapsed 0, with duration 1 and DeltaTime 0.5, the second Update returns true. The first test
// lets a duration of zero finish without a wait.
bool WaitForDuration::Update(Entity) {
    if (elapsed >= duration) return true;
    elapsed += DeltaTime;
    return elapsed >= duration;
}

Json::Value WaitForDuration::ToJson() const {
    Json::Value data(Json::objectValue);
    data["duration"] = static_cast<double>(duration);
    return data;
}

void SetAnimatorValue::Enter(Entity owner) {
    if (single) {
        // With nothing selected, NoEntity is passed on and left to the living check in
        // SetAnimatorParameter.
        SetAnimatorParameter(SelectOneEntity(instructions, owner, asset).value_or(NoEntity), condition, value);
        return;
    }
    for (const Entity entity : SelectEntities(instructions, owner, asset)) SetAnimatorParameter(entity, condition, value);
}

Json::Value SetAnimatorValue::ToJson() const {
    Json::Value data(Json::objectValue);
    data["selector"] = WriteSelector(instructions);
    data["single"] = single;
    data["condition"] = condition;
    data["value"] = value;
    return data;
}

void SetCameraPosition::Enter(Entity) {
    // The start is captured once, on entry, so the move begins where the camera then stands. With
    // useStartValues, or with no game camera, the start read from the file stays.
    if (useStartValues || !Cameras.game) return;
    start.position = Cameras.game->position;
    start.orthoSize = Cameras.game->zoom;
}

// Writes first and advances after, so the first Update shows the start itself. From elapsed 0,
// with duration 1 and DeltaTime 0.5, the camera is written at t = 0, at t = 0.5 and then at the
// end, and the third Update returns true, one later than WaitForDuration would. A duration of zero
// jumps straight to the end.
bool SetCameraPosition::Update(Entity) {
    if (elapsed >= duration) {
        WriteCamera(end);
        return true;
    }
    const float t = Progress(elapsed, duration);
    WriteCamera(CameraEndpoint{Lerp(start.position, end.position, t), Lerp(start.orthoSize, end.orthoSize, t)});
    elapsed += DeltaTime;
    return false;
}

Json::Value SetCameraPosition::ToJson() const {
    Json::Value data(Json::objectValue);
    data["duration"] = static_cast<double>(duration);
    data["useStartValues"] = useStartValues;
    data["start"] = WriteEndpoint(start);
    data["end"] = WriteEndpoint(end);
    data["curve"] = Curve(curveType);
    return data;
}

void SetPanelWrite::Enter(Entity) {
    if (ValidPanel(panel)) ScreenPanels.current = panel;
}

Json::Value SetPanelWrite::ToJson() const {
    Json::Value data(Json::objectValue);
    data["panel"] = panel;
    return data;
}

void LoadMap::Enter(Entity) {
    // A reload destroys this state's runtime: nothing of this object is read after the request.
    const std::string name = mapName;
    if (name.empty())
        RequestMenuMap();
    else
        RequestMap(name);
}

Json::Value LoadMap::ToJson() const {
    Json::Value data(Json::objectValue);
    data["mapName"] = mapName;
    return data;
}

// Same timing as SetCameraPosition, but the start comes from the file alone. An invalid panel
// writes nothing, yet the state still runs for its full duration.
bool SetPanelTarget::Update(Entity) {
    if (elapsed >= duration) {
        WritePanel(panel, end);
        return true;
    }
    WritePanel(panel, Lerp(start, end, Progress(elapsed, duration)));
    elapsed += DeltaTime;
    return false;
}

Json::Value SetPanelTarget::ToJson() const {
    Json::Value data(Json::objectValue);
    data["duration"] = static_cast<double>(duration);
    data["start"] = WriteVector4(start);
    data["end"] = WriteVector4(end);
    data["panel"] = panel;
    data["curve"] = Curve(curveType);
    return data;
}

} // namespace QuorvelStates

namespace {

using namespace QuorvelStates;
using Factory = std::unique_ptr<Base> (*)(const Json::Value& data);

// The reader is a template argument, so each instantiation is a plain function with the Factory
// signature and can sit in the table.
template <class Kind, void (*Read)(Kind&, const Json::Value&)>
std::unique_ptr<Base> Build(const Json::Value& data) {
    auto kind = std::make_unique<Kind>();
    Read(*kind, data);
    return kind;
}

void ReadInvoke(CSInvoke& s, const Json::Value& d) {
    KeyedArray::ReadMember(d, "invoker", [&](const Json::Value& v) { s.invoker = Invoker::FromJson(v); });
}
void ReadWait(WaitForDuration& s, const Json::Value& d) { s.duration = ReadJsonNumber<float>(d, "duration"); }
void ReadAnimatorValue(SetAnimatorValue& s, const Json::Value& d) {
    KeyedArray::ReadObjectMember(d, "selector", [&](const Json::Value& v) { s.instructions = ReadSelector(v); });
    s.single = ReadJsonBool(d, "single");
    s.condition = ReadJsonString(d, "condition");
    s.value = ReadJsonBool(d, "value");
    s.asset = LoadingFile::Current();
}
void ReadCamera(SetCameraPosition& s, const Json::Value& d) {
    s.duration = ReadJsonNumber<float>(d, "duration");
    s.useStartValues = ReadJsonBool(d, "useStartValues");
    s.start = ReadEndpoint(d, "start");
    s.end = ReadEndpoint(d, "end");
    s.curveType = ReadCurveType(d);
}
void ReadPanelWrite(SetPanelWrite& s, const Json::Value& d) { s.panel = ReadJsonNumber<std::int32_t>(d, "panel"); }
void ReadLoadMap(LoadMap& s, const Json::Value& d) { s.mapName = ReadJsonString(d, "mapName"); }
void ReadPanelTarget(SetPanelTarget& s, const Json::Value& d) {
    s.duration = ReadJsonNumber<float>(d, "duration");
    s.start = ReadVector4Member(d, "start");
    s.end = ReadVector4Member(d, "end");
    s.panel = ReadJsonNumber<std::int32_t>(d, "panel");
    s.curveType = ReadCurveType(d);
}

// The keys are the type texts of stored files. QuorvelState::WriteData writes GetTypeName, so that
// name has to match a key here for a saved state to load again. The map is built on the first call
// and shared after that.
const std::map<std::string, Factory, std::less<>>& StateFactories() {
    static const std::map<std::string, Factory, std::less<>> kinds = {
        {"Invoke C#", Build<CSInvoke, ReadInvoke>},
        {"Wait For Duration", Build<WaitForDuration, ReadWait>},
        {"Set Animator Value", Build<SetAnimatorValue, ReadAnimatorValue>},
        {"Set Camera Position", Build<SetCameraPosition, ReadCamera>},
        {"Set Panel Write", Build<SetPanelWrite, ReadPanelWrite>},
        {"Load Map", Build<LoadMap, ReadLoadMap>},
        {"Set Panel Target", Build<SetPanelTarget, ReadPanelTarget>},
    };
    return kinds;
}

} // namespace

// Counts only the kinds named here as holding a selector. A new kind with instructions must be
// added, or SelectorBoundFault counts it as zero steps.
std::size_t SelectorSteps(const QuorvelStates::Base& state) {
    if (const auto* invoke = dynamic_cast<const CSInvoke*>(&state)) return invoke->invoker.instructions.size();
    if (const auto* animator = dynamic_cast<const SetAnimatorValue*>(&state)) return animator->instructions.size();
    return 0;
}

std::unique_ptr<QuorvelStates::Base> CreateQuorvelStateFromJson(const Json::Value& data) {
    const auto kind = StateFactories().find(ReadJsonString(data, "type"));
    if (kind == StateFactories().end()) return nullptr;
    std::unique_ptr<QuorvelStates::Base> state;
    // The state is built only inside the callback, so a known type whose fields are not handed
    // over also gives null.
    KeyedArray::ReadObjectMember(data, "data", [&](const Json::Value& fields) { state = kind->second(fields); });
    return state;
}
