/*
 * Keeps the boarded windows of joined games in step with the host's. On the host, OnLateTick
 * compares each window with the state last recorded in sent_, marks differences in changed_ and
 * sets the dirty bit; SerializeState then writes the marked windows. A receiver checks a whole
 * message in DeserializeState before Show applies it. Windows travel as positions in the list from
 * Windows(), so both sides must find them in the same order.
 */
#include "net/barrier_sync.h"

#include <string>

#include "match/ventana_madera_script.h"
#include "match/ventana_script.h"
#include "platform/net/net_message.h"
#include "platform/world.h"
#include "shared/names.h"
#include "shared/tags.h"

namespace lf {

namespace {

const bool kRegistered = [] {
    NetCallTable::Instance().RegisterScriptName("BarrierSync", net_limits::kChannel);
    return true;
}();

}  // namespace

BarrierSync* BarrierSync::Find(World& world) {
    GameObject* link = world.Find(template_name::kMatchLink);
    return link != nullptr ? link->GetComponent<BarrierSync>() : nullptr;
}

const std::vector<VentanaScript*>& BarrierSync::Windows() {
    // The list is built once, on first use, and cut to kMaxWindows. The current states become the
    // baseline in sent_, so only later changes are marked.
    if (!found_) {
        found_ = true;
        windows_.reserve(kMaxWindows);
        VentanaScript::FindAll(world(), windows_);
        if (windows_.size() > kMaxWindows) windows_.resize(kMaxWindows);
        sent_.assign(windows_.size(), WindowState{});
        changed_.assign(windows_.size(), 0);
        for (size_t i = 0; i < windows_.size(); ++i) sent_[i] = StateOf(*windows_[i]);
    }
    return windows_;
}

int BarrierSync::IndexOf(const GameObject& window) {
    const auto& all = Windows();
    for (size_t i = 0; i < all.size(); ++i)
        if (&all[i]->gameObject() == &window) return static_cast<int>(i);
    return -1;
}

VentanaScript* BarrierSync::WindowAt(int index) {
    const auto& all = Windows();
    return index >= 0 && static_cast<size_t>(index) < all.size() ? all[static_cast<size_t>(index)] : nullptr;
}

BarrierSync::WindowState BarrierSync::StateOf(const VentanaScript& window) {
    WindowState s;
    s.standing = window.BoardsStanding();
    // Fallen boards report 0, so life left over in them is not seen as a change.
    s.life = s.standing ? window.BoardsLife() * VentanaMaderaScript::kFullLife : 0.0f;
    s.repairable = window.gameObject().CompareTag(tag::kVentanaInhabilitada);
    return s;
}

void BarrierSync::OnStart() { Windows(); }

// The host looks at the network tick's pace; a look is a compare per window.
void BarrierSync::OnLateTick() {
    if (!isServer()) return;
    const float now = world().clock.time();
    // Changes between two looks merge into one: only the state at the look is sent.
    if (now < nextLook_) return;
    nextLook_ = now + kSendInterval;
    const auto& all = Windows();
    bool any = false;
    for (size_t i = 0; i < all.size(); ++i) {
        const WindowState s = StateOf(*all[i]);
        if (s == sent_[i]) continue;
        sent_[i] = s;
        changed_[i] = 1;
        any = true;
    }
    if (any) SetDirtyBit(kWindowsBit);
}

void BarrierSync::WriteWindowState(NetWriter& w, const WindowState& s) {
    w.WriteFloat(s.life);
    w.WriteBool(s.standing);
    w.WriteBool(s.repairable);
}

bool BarrierSync::ReadWindowState(NetReader& r, WindowState& s) {
    if (!r.ReadFloat(s.life) || !r.ReadBool(s.standing) || !r.ReadBool(s.repairable)) return false;
    // Rejects life outside plus or minus kFullLife; NaN fails both comparisons and is rejected
    // too.
    return s.life >= -VentanaMaderaScript::kFullLife && s.life <= VentanaMaderaScript::kFullLife;
}

bool BarrierSync::SerializeState(NetWriter& writer, bool initialState) {
    const auto& all = Windows();
    if (initialState) {
        writer.WritePackedUInt32(static_cast<uint32_t>(all.size()));
        // Writes the recorded states, not the live ones. A change since the last look still
        // differs from sent_, so it follows in a later update.
        for (size_t i = 0; i < all.size(); ++i) WriteWindowState(writer, sent_[i]);
        return true;
    }
    const uint32_t mask = dirtyBits() & kWindowsBit;
    writer.WritePackedUInt32(mask);
    if (mask == 0) return false;
    uint32_t n = 0;
    // The flags are 0 or 1, so their sum is the number of entries. If windows 2 and 5 changed, the
    // message holds the mask, 2, then 2 with its state and 5 with its state.
    for (uint8_t c : changed_) n += c;
    writer.WritePackedUInt32(n);
    for (size_t i = 0; i < all.size(); ++i) {
        if (changed_[i] == 0) continue;
        changed_[i] = 0;
        writer.WritePackedUInt32(static_cast<uint32_t>(i));
        WriteWindowState(writer, sent_[i]);
    }
    return true;
}

bool BarrierSync::DeserializeState(NetReader& reader, bool initialState) {
    // A full state carries neither mask nor indices: the mask is assumed and an entry's position
    // is its window.
    uint32_t mask = kWindowsBit;
    if (!initialState && !reader.ReadPackedUInt32(mask)) return false;
    if ((mask & ~kWindowsBit) != 0) return false;
    if ((mask & kWindowsBit) == 0) return reader.Done();
    uint32_t n = 0;
    // The count is bounded before it is used to index the read buffers.
    if (!reader.ReadPackedUInt32(n) || n > kMaxWindows) return false;
    for (uint32_t i = 0; i < n; ++i) {
        readIndex_[i] = i;
        if (!initialState && (!reader.ReadPackedUInt32(readIndex_[i]) || readIndex_[i] >= kMaxWindows)) return false;
        if (!ReadWindowState(reader, readState_[i])) return false;
    }
    if (!reader.Done()) return false;

    const size_t count = Windows().size();
    if (initialState && n != count) {
        if (!mismatchLogged_)
            world().log.Error("The host's map has " + std::to_string(n) + " windows and this one " +
                              std::to_string(count) + ": the windows here do not follow the host's.");
        mismatchLogged_ = true;
    }
    // After a mismatch, well-formed updates are accepted but not shown, since an index could mean
    // a different window here.
    if (mismatchLogged_) return true;
    // All indices are checked before the first Show, so a rejected message changes no window.
    for (uint32_t i = 0; i < n; ++i)
        if (readIndex_[i] >= count) return false;  // a window this map does not have
    for (uint32_t i = 0; i < n; ++i) Show(readIndex_[i], readState_[i]);
    return true;
}

// Uses windows_ directly, so the caller must have run Windows() and checked the index.
void BarrierSync::Show(uint32_t index, const WindowState& s) {
    windows_[index]->ShowHostState(s.life, s.standing, s.repairable);
    ++changesShown_;
}

}  // namespace lf
