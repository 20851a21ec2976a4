// The practice's users and their access rights: data file 900 of the practice database, one
// record per user with a salted PBKDF2-HMAC-SHA256 hash of the password (never the password).
#ifndef TLV32_RIGHTS_STORE_H
#define TLV32_RIGHTS_STORE_H

#include "tlvdb32.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tlv32 {

constexpr int16_t kUserRightsFile = 900;
constexpr int16_t kUserNameIndex = 901;  // the name in capitals, 32 bytes
constexpr int kRightCount = 256;
constexpr size_t kUserNameSize = 32;
constexpr uint32_t kDefaultIterations = 100000;
// A record asking for more rounds than this is damaged (or made to stall the station).
constexpr uint32_t kMaximumIterations = 10000000;

#pragma pack(push, 1)
struct UserRightsRecord {
    uint8_t reserved0[2];
    int32_t userId;            // given by the database on add
    char name[kUserNameSize];  // as the administrator typed it
    uint8_t salt[16];
    uint8_t passwordHash[32];  // PBKDF2-HMAC-SHA256(password, salt, iterations)
    uint8_t rights[32];        // right n is bit n % 8 of byte n / 8
    int32_t iterations;
    uint8_t reserved1[6];
};
#pragma pack(pop)
static_assert(sizeof(UserRightsRecord) == 128, "file 900 records are 128 bytes");
static_assert(offsetof(UserRightsRecord, userId) == 2, "user id at offset 2");
static_assert(offsetof(UserRightsRecord, name) == 6, "user name at offset 6");
static_assert(offsetof(UserRightsRecord, salt) == 38, "salt at offset 38");
static_assert(offsetof(UserRightsRecord, passwordHash) == 54, "hash at offset 54");
static_assert(offsetof(UserRightsRecord, rights) == 86, "rights at offset 86");
static_assert(offsetof(UserRightsRecord, iterations) == 118, "iterations at offset 118");

using RightSet = std::bitset<kRightCount>;

// The record's user name, read no further than its field: a record written by another tool may
// fill the field without a terminator, and what follows it is the salt and the hash.
std::string NameOf(const UserRightsRecord &record);
RightSet RightsOf(const UserRightsRecord &record);
void SetRights(UserRightsRecord &record, const RightSet &rights);
bool HoldsRight(const UserRightsRecord &record, int right);
bool PasswordMatches(const UserRightsRecord &record, std::string_view password);
// Spends the time of one password check, so that an unknown user name takes as long to refuse
// as a wrong password.
void SpendPasswordCheckTime();
// "131,132,140-143": right numbers and ranges, 0 to 255. False for anything else.
bool ParseRightList(std::string_view text, RightSet &rights);
std::string FormatRightList(const RightSet &rights);
// A user name: 1 to 31 bytes, no control characters, no blanks at either end.
bool IsValidUserName(std::string_view name);

// One session of the practice database with file 900 open; both are closed again when the
// object goes. Results are the database's error numbers (0 success, 101 no such user).
class RightsStore {
public:
    RightsStore() = default;
    ~RightsStore();
    RightsStore(const RightsStore &) = delete;
    RightsStore &operator=(const RightsStore &) = delete;

    // The database must have been started with TDB_InitDataBase.
    int16_t Open();
    int16_t AnyUser(bool &any);
    int16_t Find(std::string_view name, UserRightsRecord &record);
    int16_t ForEach(const std::function<void(const UserRightsRecord &)> &visit);
    int16_t Add(std::string_view name, std::string_view password, const RightSet &rights,
                uint32_t iterations = kDefaultIterations);
    int16_t Remove(std::string_view name);
    int16_t ChangePassword(std::string_view name, std::string_view password, uint32_t iterations = kDefaultIterations);
    int16_t ChangeRights(std::string_view name, const std::function<void(RightSet &)> &change);

private:
    int16_t LastError(int16_t fallback) const;
    TDB_HANDLE session_ = 0;
    TDB_HANDLE file_ = 0;
};

}  // namespace tlv32

#endif
