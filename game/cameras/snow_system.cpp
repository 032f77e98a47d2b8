/*
 * Keeps a three by three grid of snow emitters around a target. Create copies the particle
 * template into nine cells, and FixedUpdate watches which cell the target is in. When it leaves
 * the centre cell, a new centre is chosen and CreateAroundCenter moves cells that are too far away
 * into the empty places instead of creating new ones. Snows holds the cells, CenterCell points at
 * one of them, and an empty Snows makes the next FixedUpdate try to build the grid again.
 */
#include "game/cameras/snow_system.h"

#include <cmath>

#include "engine/core/world.h"

namespace game {

// HeightCell is an offset above the target with IsHeightTarget, otherwise a world height: with
// HeightCell 10 and a target at y 12 the result is 22 or 10.
float SnowSystem::height() const {
    engine::GameObject* t = Target.get();
    return IsHeightTarget && t ? t->transform()->position().y + HeightCell : HeightCell;
}

// Compares x and z only, so height never matters. The edges count as inside: with SizeCell 20 a
// cell at 0 holds -10 to 10, and a point on a shared edge belongs to both neighbours.
bool SnowSystem::Holds(const engine::GameObject* cell, engine::Vector3 p) const {
    if (!cell) return false;
    engine::Vector3 c = cell->transform()->position();
    const float half = SizeCell * 0.5f;
    return std::fabs(c.x - p.x) <= half && std::fabs(c.z - p.z) <= half;
}

bool SnowSystem::TemplateMissing() {
    if (ParticleSnowEffect) return false;
    // Without a template there is nothing to copy: say so once and stay idle until one is set.
    if (!warnedNoTemplate_) {
        warnedNoTemplate_ = true;
        world().log().Warning("Snow: no particle template set; no snow falls");
    }
    return true;
}

engine::GameObject* SnowSystem::CreateSnow(engine::Vector3 p) {
    engine::ParticleSystem* effect = ParticleSnowEffect.get();
    if (!effect) return nullptr;
    engine::GameObject* cell = world().Instantiate(effect->gameObject());
    if (!cell) return nullptr;
    if (auto* ps = cell->GetComponent<engine::ParticleSystem>()) {
        ps->emission.rateOverTime = Quantity * kRatePerQuantity;
        ps->shape.scale = {SizeCell, 2.0f, SizeCell};
    }
    // The copy is moved while inactive, so it becomes active only at its own place and not at the
    // template's.
    cell->SetActive(false);
    cell->transform()->set_position(p);
    cell->SetActive(true);
    return cell;
}

void SnowSystem::Create(float) {
    engine::GameObject* t = Target.get();
    if (!t || TemplateMissing()) return;
    const engine::Vector3 at = t->transform()->position();
    const float y = height();
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            if (engine::GameObject* cell = CreateSnow({at.x + SizeCell * static_cast<float>(i), y,
                                                       at.z + SizeCell * static_cast<float>(j)}))
                Snows.emplace_back(cell);
    // The loops add cells row by row, so i = 0, j = 0 is the fifth one, index 4.
    CenterCell = Snows.size() > 4 ? Snows[4].get() : nullptr;
}

void SnowSystem::movedCell(engine::GameObject* cell, engine::Vector3 p) {
    if (!cell) return;
    cell->SetActive(false);
    cell->transform()->set_position(p);
    cell->SetActive(true);
}

bool SnowSystem::CheclHitCell(engine::Vector3 p) const {
    for (const auto& cell : Snows)
        if (Holds(cell.get(), p)) return true;
    return false;
}

// Cells more than one SizeCell from the centre on either axis are collected first, then handed to
// the uncovered slots. With SizeCell 20 and the centre going from x 0 to x 20, the three cells at
// x -20 are 40 away and move to x 40.
void SnowSystem::CreateAroundCenter() {
    engine::GameObject* center = CenterCell.get();
    if (!center) return;
    const engine::Vector3 c = center->transform()->position();
    move.clear();
    for (const auto& cell : Snows) {
        engine::GameObject* go = cell.get();
        if (!go) continue;
        engine::Vector3 p = go->transform()->position();
        if (std::fabs(c.x - p.x) > SizeCell || std::fabs(c.z - p.z) > SizeCell)
            move.push_back(cell);
    }
    const float y = height();
    size_t next = 0;
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            const engine::Vector3 slot{c.x + SizeCell * static_cast<float>(i), y,
                                       c.z + SizeCell * static_cast<float>(j)};
            if (CheclHitCell(slot)) continue;
            if (next < move.size()) movedCell(move[next++].get(), slot);
        }
    }
    move.erase(move.begin(), move.begin() + static_cast<std::ptrdiff_t>(next));
}

void SnowSystem::RestartSnow() {
    for (const auto& cell : Snows)
        if (engine::GameObject* go = cell.get()) world().Destroy(go);
    Snows.clear();
    move.clear();
    CenterCell = nullptr;
}

// Clearing the flag lets FixedUpdate past its first line again. Existing cells keep the old effect
// until the grid is rebuilt.
void SnowSystem::SetSnowEffect(engine::ParticleSystem* effect) {
    ParticleSnowEffect = effect;
    warnedNoTemplate_ = false;
}

void SnowSystem::SetQuantity(float value) {
    // NaN fails both comparisons below and would be stored as it is. Other values are clamped, so
    // 1.7 becomes 1; the result is used by cells created afterwards.
    if (std::isnan(value)) return;
    Quantity = value > 1.0f ? 1.0f : (value < 0.0f ? 0.0f : value);
}

void SnowSystem::Start() {
    Create();
}

void SnowSystem::FixedUpdate() {
    if (!ParticleSnowEffect && warnedNoTemplate_) return;
    // A cell removed by someone else leaves the grid incomplete: start it afresh.
    if (!Snows.empty() && !CenterCell) RestartSnow();
    if (Snows.empty()) {
        Create();
        return;
    }
    engine::GameObject* t = Target.get();
    if (!t) return;
    const engine::Vector3 at = t->transform()->position();
    if (!Holds(CenterCell.get(), at)) {
        engine::GameObject* found = nullptr;
        for (const auto& cell : Snows)
            if (Holds(cell.get(), at)) {
                found = cell.get();
                break;
            }
        // A step into a neighbouring cell makes that cell the centre. After a jump outside the
        // grid, the old centre is moved to the target and the other cells follow it.
        if (found)
            CenterCell = found;
        else
            movedCell(CenterCell.get(), at);
        CreateAroundCenter();
    }
    // Follows the target's height on each physics step; the cells stay active here, as only y
    // changes.
    if (IsHeightTarget) {
        const float y = height();
        for (const auto& cell : Snows)
            if (engine::GameObject* go = cell.get()) {
                engine::Vector3 p = go->transform()->position();
                go->transform()->set_position({p.x, y, p.z});
            }
    }
}

}  // namespace game
