/*
 * Runs a call's bank menu. Each pass greets the caller with balance and gold on hand, then passes
 * the choice to depositmoney() or withdrawmoney(). Balances are reloaded from bank.inf on entry.
 * Each move of gold runs inside savestep(), whose step checks the amount again against the values
 * it sees and returns false to refuse, so a refused move changes neither gold nor balance.
 */
#include "casino/bank.h"

#include <cmath>

#include "data/gamefiles.h"
#include "data/world.h"
#include "door/input.h"
#include "door/saves.h"
#include "door/session.h"
#include "door/terminal.h"

namespace {

// The caller's balance is the world.bankmoney entry at world.location. It is returned by
// reference, so the steps below change it in place.
double& balance() { return world.bankmoney[world.location]; }

// Prints `amount` grouped with `printer`.
void print_grouped(void (*printer)(std::string_view), double amount) {
  session.extra = addcommas(amount);
  printer(session.extra);
}

// Reads the "ALL" question's answer; true when it starts with "Y" or "y".
bool answered_all() {
  getstring();
  return command_key() == 'Y';
}

// True when adding `amount` to `total` keeps it a finite number.
bool stays_finite(double total, double amount) { return std::isfinite(total + amount); }

void greeting() {
  pgreen(format("Gi'day %s\n\r", std::string(text_of(player().name)).c_str()));
  pgreen("You Have $");
  print_grouped(pgreen, balance());
  pgreen(" Gold Pieces In Your Account\n\r");
  // Gold below 1 counts as none here, even where "%.0f" would round it up to 1; the tests show 0.4
  // held reported as no gold.
  if (player().gold < 1.0) {
    pblue("And Are Holding No Gold Pieces!!\n\r\n\r");
  } else {
    pblue("You Are Holding $");
    print_grouped(pwhite, player().gold);
    pblue(" Gold Pieces!!\n\r\n\r");
  }
}

}  // namespace

std::string addcommas(double amount) {
  std::string digits = format("%.0f", amount);
  if (digits.size() < 4) return digits;
  std::string grouped;
  // The first group takes the digits left over. A digit count divisible by three opens with a full
  // group: "100000" has 6 digits, 6 % 3 is 0, so the result is "100" then ",000".
  size_t first = digits.size() % 3;
  if (first == 0) first = 3;
  grouped = digits.substr(0, first);
  for (size_t i = first; i < digits.size(); i += 3) grouped += "," + digits.substr(i, 3);
  return grouped;
}

void banking() {
  // Reloading on every entry means a balance another call changed on disk is the one shown and
  // used.
  loadbankinfo();
  pred("           B A N K   O F   T E W   Z E I L A C\n\r\n\r\n\r");
  pblue("What a fine babe that teller is......\n\r");
  for (;;) {
    greeting();
    pred("1 -->  Deposit Gold Pieces\n\r");
    pblue("2 --> Withdraw Gold Pieces\n\r");
    pblue("3 --> Leave Bank\n\r\n\r");
    pgreen("Which Transaction Please --> ");
    getstring();
    char choice = session.command_string[0];
    if (choice == '1') {
      pwhite("\n\r\n\r");
      depositmoney();
    } else if (choice == '2') {
      pwhite("\n\r\n\r");
      withdrawmoney();
    } else if (choice == '3') {
      return;
    } else {
      pwhite("\n\r");
      return;
    }
  }
}

void depositmoney() {
  character_rec& me = player();
  if (me.gold == 0.0) {
    pyellow("\n\rYou don't have any money to deposit\n\r");
    return;
  }
  pgreen("\n\rDo you want to Deposit ALL (y/[N]) -> ");
  double amount = me.gold;
  if (!answered_all()) {
    pblue("\n\rHow much do you wish to deposit --> ");
    getstring();
    amount = command_amount();
  }
  // Gold and balance move as one step, from the gold the caller holds on disk.
  if (amount > 0.0 && savestep([amount] {
        character_rec& me = player();
        // This check runs inside the step. The deposit is refused if it is more than the gold
        // held, or if it would make the balance stop being finite. With 1.7e308 in both,
        // depositing all overflows and is refused.
        if (amount > me.gold || !stays_finite(balance(), amount)) return false;
        me.gold -= amount;
        balance() += amount;
        return true;
      })) {
    pblue("\n\rDepositing $");
    print_grouped(pwhite, amount);
    pblue(" Gold Pieces...\n\r");
  } else if (amount > 0.0) {
    pred("\n\rSorry you don't have that many gold pieces...\n\r");
  } else if (amount == 0.0) {
    pwhite("\n\r");
  } else if (amount < 0.0) {
    pyellow("\n\rThe teller might be cute, but she isn't that dumb!!");
    pwhite("\n\r");
  }
}

void withdrawmoney() {
  if (balance() == 0.0) {
    pred("\n\rSorry, no Gold Pieces in your Account right now!\n\r");
    return;
  }
  pwhite("\n\r");
  pgreen("\n\rDo you want to WithDraw ALL (y/[N]) -> ");
  double amount = balance();
  if (!answered_all()) {
    pyellow("\n\rHow much do you wish to withdraw --> ");
    getstring();
    amount = command_amount();
  }
  if (amount > 0.0 && savestep([amount] {
        character_rec& me = player();
        // These are the deposit's checks, mirrored: no more than the balance, and gold on hand
        // must stay finite.
        if (amount > balance() || !stays_finite(me.gold, amount)) return false;
        me.gold += amount;
        balance() -= amount;
        return true;
      })) {
    pgreen("\n\rMaking Transaction.....\n\r");
  } else if (amount > 0.0) {
    pyellow("\n\rSorry you don't have that much in your account with us..");
    pwhite("\n\r");
  } else if (amount == 0.0) {
    pwhite("\n\r\n\r");
  } else if (amount < 0.0) {
    pyellow("\n\rThe teller might be cute, but she isn't dumb!!");
    pwhite("\n\r\n\r");
  }
}
