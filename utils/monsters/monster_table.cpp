/*
 * Builds the 60 monsters of monster.inf and saves them. Each record is zeroed, named from kNames,
 * and then given five numbers drawn from its band. run_monsters resets the random sequence before
 * building, so each run makes the same draws in the same order.
 */
#include "utils/monsters/monster_table.h"

#include <cstring>

#include "data/gamefiles.h"
#include "data/random.h"
#include "utils/arguments.h"

namespace {

// Monster names in file order, five to a line.
constexpr const char* kNames[kMonsters] = {
    "Unicorn", "Troll", "Evil Vader", "Barlog", "Gnome",
    "Green Fairy", "Purple Fairy", "Insane Elf", "Ice Dragon", "Jabberwock",
    "Killer Tomatoe", "Leech", "Nalad", "Nixie", "Glaistig",
    "Mermaid", "Siren", "Lamprey", "Kopoacinth", "Kelpie",
    "Aspidchelone", "Robber", "Hood", "Pixie", "Yellow Serpent",
    "Imp", "Pink Centipede", "Black Beetle", "Kiwi", "Sabber Tooth Tiger",
    "Iber Cahn", "Budweiser", "Bogie Man", "Ghillie Dhu", "Giant Scare Cro",
    "Carrian Crawler", "Devil", "Goble", "Gnome", "Mimic",
    "Kobold", "Uldra", "Fachan", "Moron", "Trow",
    "Warg", "Stirge", "Crebin", "Killmoulis", "Qirtek",
    "Chebaca", "Jubjub Bird", "Snorter", "Thaumaturgist", "Harpy",
    "Chimaera", "Gargoyle", "Vortex", "Owlbear", "King of Dead",
};

// A number drawn as base + (next random value mod spread).
struct Draw {
  // The draw adds next_random() % spread to this base. For example, the first band's hitpoints
  // {10, 7} add next_random() % 7 to 10.
  int base;
  // Must not be zero, since it divides.
  int spread;
};

// One band of monsters with the draws of each of its five numbers.
struct Band {
  int first;  // index of the band's first monster
  int last;   // index of its last monster
  Draw strength, agility, hitpoints, gold, experience;
};

// The bands cover indices 0 to 59 one after another. Draws run band by band, then monster by
// monster, in the order strength, agility, hitpoints, gold, experience. Reordering bands or
// numbers would hand out different random values and so change the file.
constexpr Band kBands[] = {
    {0, 4, {10, 10}, {10, 10}, {10, 7}, {28, 6}, {55, 15}},
    {5, 9, {20, 10}, {20, 10}, {12, 4}, {50, 30}, {80, 40}},
    {10, 19, {60, 10}, {60, 10}, {142, 20}, {200, 50}, {250, 60}},
    {20, 29, {195, 10}, {193, 10}, {982, 40}, {440, 10}, {550, 10}},
    {30, 39, {1175, 10}, {1183, 10}, {9117, 70}, {600, 10}, {1250, 10}},
    {40, 49, {5255, 10}, {6223, 10}, {15217, 100}, {900, 10}, {3250, 10}},
    {50, 59, {13365, 10}, {13323, 10}, {21417, 200}, {3000, 10}, {6250, 10}},
};

int draw(Draw d) { return d.base + next_random() % d.spread; }

constexpr const char* kUsage =
    "Usage: monsters\n"
    "Writes the 60 monsters of the Magic Castle to monster.inf in the current\n"
    "directory (the game directory); every run writes the same file.\n";

}  // namespace

void build_monster_table(monster_rec (&table)[kMonsters]) {
  // Zeroes every member that is not set below, including any bytes after each name.
  std::memset(table, 0, sizeof table);
  for (int i = 0; i < kMonsters; ++i) set_text(table[i].name, kNames[i]);
  for (const Band& band : kBands) {
    for (int i = band.first; i <= band.last; ++i) {
      monster_rec& m = table[i];
      // strength and agility are stored as int16_t. The largest draw, from base 13365 with spread
      // 10, fits.
      m.strength = static_cast<int16_t>(draw(band.strength));
      m.agility = static_cast<int16_t>(draw(band.agility));
      m.hitpoints = draw(band.hitpoints);
      m.gold = draw(band.gold);
      m.experience = draw(band.experience);
    }
  }
}

int run_monsters(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (!arguments_known(args, {}, "monsters", kUsage, out, err)) return kExitUsage;
  // The sequence must restart before the draws, or two runs would differ.
  reset_random();
  monster_rec table[kMonsters];
  build_monster_table(table);
  // A failed save is reported with the file's name and gives a failure exit code.
  if (FileStatus s = save_monsters(table); !s) {
    err << "monsters: " << file_problem(kMonsterFile, s) << "\n";
    return kExitFailed;
  }
  out << "Monsters have been installed!!\n";
  return kExitDone;
}
