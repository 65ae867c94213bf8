/*
 * Loads named lists of dialogue lines from a JSON file into one global table and answers lookups
 * on it. LoadDialogues empties the table and hands the parsed document to DialoguesFromJson, which
 * checks each value's type, so one bad entry costs only itself. GetRandomDialogue and FindDialogue
 * then scan the table in file order.
 */
#include "scene/Dialogues.h"

#include <cstdlib>

#include "core/Json.h"
#include "core/Limits.h"
#include "core/Log.h"

std::vector<Dialogue> Dialogues;
const char* const DialoguesPath = "Settings/dialogues.json";

namespace {

// The array under the key, or null (with a message) when the value is neither an array nor null.
const Json::Value* ArrayMember(const Json::Value& object, const char* key, const std::string& where) {
    // Indexing a const value yields null for a missing key and adds nothing, so an absent list is
    // passed over without a message.
    const Json::Value& value = object[key];
    if (value.isArray()) return &value;
    if (!value.isNull()) Debug::Warn(std::string(DialoguesPath) + ": " + where + "\"" + key + "\" is not an array; ignored");
    return nullptr;
}

// JsonCpp's asString converts null, numbers and booleans, but throws for arrays and objects, so
// callers test with this first.
bool IsText(const Json::Value& value) { return !value.isArray() && !value.isObject(); }

} // namespace

void DialoguesFromJson(const Json::Value& document) {
    if (!document.isObject()) return;
    const Json::Value* all = ArrayMember(document, "allDialogues", "");
    if (!all) return;
    const Json::ArrayIndex dialogues = BoundedCount(*all, Limits::MaxDialogues, std::string(DialoguesPath) + ": \"allDialogues\"");
    for (Json::ArrayIndex i = 0; i < dialogues; ++i) {
        const Json::Value& entry = (*all)[i];
        const std::string where = "dialogue " + std::to_string(i) + ": ";
        // A null entry is let through: its members read as null too, which gives a dialogue with
        // an empty name and no lines. It can still be found under the label "".
        if (!entry.isObject() && !entry.isNull()) {
            Debug::Warn(std::string(DialoguesPath) + ": " + where + "not an object; skipped");
            continue;
        }
        Dialogue dialogue;
        const Json::Value& name = entry["name"];
        if (IsText(name))
            dialogue.name = name.asString();
        else
            Debug::Warn(std::string(DialoguesPath) + ": " + where + "\"name\" is not text; read as \"\"");
        if (const Json::Value* lines = ArrayMember(entry, "allNames", where)) {
            const Json::ArrayIndex count =
                BoundedCount(*lines, Limits::MaxDialogueLines, std::string(DialoguesPath) + ": " + where + "\"allNames\"");
            dialogue.names.reserve(count);
            for (Json::ArrayIndex j = 0; j < count; ++j) {
                const Json::Value& line = (*lines)[j];
                if (IsText(line))
                    dialogue.names.push_back(line.asString());
                else
                    Debug::Warn(std::string(DialoguesPath) + ": " + where + "line " + std::to_string(j) + " is not text; skipped");
            }
        }
        Dialogues.push_back(std::move(dialogue));
    }
}

void LoadDialogues() {
    const Json::Value document = ParseJsonObjectFile(DialoguesPath);
    // Needed because DialoguesFromJson only appends; a second load would otherwise double the
    // table.
    Dialogues.clear();
    DialoguesFromJson(document);
}

std::string GetRandomDialogue() {
    std::size_t total = 0;
    for (const Dialogue& d : Dialogues) total += d.names.size();
    // Also keeps the modulo below from dividing by zero.
    if (total == 0) return "";
    std::size_t pick = static_cast<std::size_t>(std::rand()) % total;
    for (const Dialogue& d : Dialogues) {
        if (pick < d.names.size()) return d.names[pick];
        pick -= d.names.size();
    }
    // Not reached by a valid pick, which is below the total and so falls inside one of the lists.
    return "";
}

const Dialogue* FindDialogue(std::string_view label) {
    for (const Dialogue& d : Dialogues)
        if (d.name == label) return &d;
    return nullptr;
}
