/*
 * Covers the transaction's encoding and hash, then the signer that fills in the signing fields.
 * Encodings are split back into RLP items and compared field by field, which shows the form of
 * each one and not just the total. The signing hash is checked by rebuilding its message from a
 * full encoding, since both must hold the same bytes for the fields they share. Error cases fix
 * the order of the checks and their exact texts, and the signing tests also confirm that the
 * unsigned transaction stays unchanged.
 */
#include "signer/tx/transaction.h"

#include <gtest/gtest.h>

#include "signer/tx/rlp.h"
#include "signer/tx/tx_test_support.h"
#include "signer/tx/zide_signer.h"

namespace vltr {
namespace {

using testing::bytes_of;
using testing::read_rlp_item;
using testing::rlp_list_items;
using testing::RlpItem;

// Bytes 0x00 to 0x3F. The leading zero matters: an address is a byte string, and encoding it as an
// integer would drop that byte.
Address counting_address() {
  Address address;
  for (std::size_t i = 0; i < address.bytes.size(); ++i) address.bytes[i] = static_cast<std::uint8_t>(i);
  return address;
}

// A plain transfer with no data, access list or signing fields, so the tests that need those add
// them to their own copy.
DynamicFeeTx transfer_fields() {
  DynamicFeeTx tx;
  tx.chain_id = Uint256::FromUint64(79791);
  tx.nonce = 0;
  tx.gas_tip_cap = Uint256::FromUint64(1000000000);
  tx.gas_fee_cap = Uint256::FromUint64(30000000000);
  tx.gas = 21000;
  tx.to = counting_address();
  tx.value = Uint256::FromUint64(1000000000000000000);
  return tx;
}

// The type byte and the 13 items of an encoded transaction; the items point into `encoded`.
std::vector<RlpItem> typed_items(Bytes&& encoded) = delete;
std::vector<RlpItem> typed_items(const Bytes& encoded) {
  EXPECT_GE(encoded.size(), 2u);
  EXPECT_EQ(encoded[0], kDynamicFeeTxType);
  // Skips the type byte, which is not part of the RLP list.
  std::optional<RlpItem> list = read_rlp_item(ByteView(encoded).subspan(1));
  EXPECT_TRUE(list && list->list);
  // The EXPECT above does not stop the function, so an unreadable list must leave here before it
  // is dereferenced. The callers then fail on their count of 13 items.
  if (!list) return {};
  EXPECT_EQ(list->encoding.size(), encoded.size() - 1) << "bytes after the list";
  return rlp_list_items(list->payload);
}

TEST(Transaction, UnsignedEncodingHasThirteenFieldsInTheirForms) {
  const Bytes encoded = NewTx(transfer_fields()).MarshalBinary();
  const std::vector<RlpItem> items = typed_items(encoded);
  ASSERT_EQ(items.size(), 13u);
  // The access list at index 8 is the one nested list; the other twelve items must be strings,
  // even when empty.
  for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].list, i == 8) << "item " << i;
  EXPECT_EQ(bytes_of(items[0].payload), (Bytes{0x01, 0x37, 0xAF}));  // 79791
  EXPECT_EQ(bytes_of(items[1].encoding), Bytes{0x80});               // nonce 0
  EXPECT_EQ(bytes_of(items[2].payload), (Bytes{0x3B, 0x9A, 0xCA, 0x00}));
  EXPECT_EQ(bytes_of(items[3].payload), (Bytes{0x06, 0xFC, 0x23, 0xAC, 0x00}));
  EXPECT_EQ(bytes_of(items[4].payload), (Bytes{0x52, 0x08}));  // 21000
  // 64 bytes exceed the short form, so the header takes two bytes, B8 40, and the item 66.
  EXPECT_EQ(bytes_of(items[5].encoding).size(), 66u);
  EXPECT_EQ(items[5].encoding[0], 0xB8);
  EXPECT_EQ(items[5].encoding[1], 0x40);
  EXPECT_EQ(bytes_of(items[5].payload), bytes_of(counting_address().bytes));
  EXPECT_EQ(bytes_of(items[6].payload), (Bytes{0x0D, 0xE0, 0xB6, 0xB3, 0xA7, 0x64, 0x00, 0x00}));
  // Data and the four signing fields are still written when empty, one 0x80 each; leaving one out
  // would shift the position of those after it.
  for (std::size_t i : {7, 9, 10, 11, 12}) EXPECT_EQ(bytes_of(items[i].encoding), Bytes{0x80}) << i;
  EXPECT_EQ(bytes_of(items[8].encoding), Bytes{0xC0});
}

TEST(Transaction, AbsentToIsTheEmptyString) {
  DynamicFeeTx fields = transfer_fields();
  // An absent recipient must encode as no bytes at all, which differs from an address of 64 zero
  // bytes.
  fields.to.reset();
  const Bytes encoded = NewTx(fields).MarshalBinary();
  const std::vector<RlpItem> items = typed_items(encoded);
  ASSERT_EQ(items.size(), 13u);
  EXPECT_EQ(bytes_of(items[5].encoding), Bytes{0x80});
}

TEST(Transaction, AccessListTuples) {
  DynamicFeeTx fields = transfer_fields();
  std::array<std::uint8_t, 32> key1{};
  std::array<std::uint8_t, 32> key2{};
  key2.fill(0xEE);
  // One tuple with two keys and one with none, so both a filled and an empty key list are encoded.
  fields.access_list = {{counting_address(), {key1, key2}}, {Address{}, {}}};
  const Bytes encoded = NewTx(fields).MarshalBinary();
  const std::vector<RlpItem> items = typed_items(encoded);
  ASSERT_EQ(items.size(), 13u);
  const std::vector<RlpItem> tuples = rlp_list_items(items[8].payload);
  ASSERT_EQ(tuples.size(), 2u);
  const std::vector<RlpItem> first = rlp_list_items(tuples[0].payload);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(bytes_of(first[0].payload), bytes_of(counting_address().bytes));
  const std::vector<RlpItem> keys = rlp_list_items(first[1].payload);
  ASSERT_EQ(keys.size(), 2u);
  // Storage keys are fixed-size strings: the all-zero key keeps its 32 bytes, where an integer
  // zero would shrink to none.
  EXPECT_EQ(bytes_of(keys[0].payload), Bytes(32, 0));
  EXPECT_EQ(bytes_of(keys[1].payload), Bytes(32, 0xEE));
  const std::vector<RlpItem> second = rlp_list_items(tuples[1].payload);
  ASSERT_EQ(second.size(), 2u);
  // A tuple without keys still has two items, the second being an empty list and not an empty
  // string.
  EXPECT_EQ(bytes_of(second[1].encoding), Bytes{0xC0});
}

TEST(Transaction, HashIsKeccakOfTheEncodingAndIsKept) {
  const Transaction tx = NewTx(transfer_fields());
  const Keccak256Digest& first = tx.Hash();
  EXPECT_EQ(first, keccak256(tx.MarshalBinary()));
  // Equal addresses show that the second call returns the stored digest. The reference points into
  // `tx`, so it is valid only while `tx` lives.
  EXPECT_EQ(&tx.Hash(), &first);
}

TEST(ZideSigner, SigningHashCoversElevenItemsWithTheSignersChainID) {
  DynamicFeeTx fields = transfer_fields();
  fields.chain_id = Uint256();  // the signer's chain ID is hashed, not the transaction's
  const Transaction tx = NewTx(fields);
  const Bytes descriptor{0x01, 0x00, 0x00};
  const Keccak256Digest hash = ZideSigner(Uint256::FromUint64(79791)).Hash(tx, descriptor, {});

  // The same 11 items taken from the encoding of the transaction with fields 1, 10 and 11 set.
  fields.chain_id = Uint256::FromUint64(79791);
  fields.descriptor = descriptor;
  // The signature and key are still empty here, which does no harm because the hash stops after
  // item 11.
  const Bytes encoded = NewTx(fields).MarshalBinary();
  const std::vector<RlpItem> items = typed_items(encoded);
  ASSERT_EQ(items.size(), 13u);
  Bytes payload;
  for (std::size_t i = 0; i < 11; ++i)
    payload.insert(payload.end(), items[i].encoding.begin(), items[i].encoding.end());
  EXPECT_EQ(bytes_of(items[9].encoding), (Bytes{0x83, 0x01, 0x00, 0x00}));
  EXPECT_EQ(bytes_of(items[10].encoding), Bytes{0x80});
  Bytes message{0x02};
  rlp::AppendList(message, payload);
  EXPECT_EQ(hash, keccak256(message));

  // Changing just the chain ID or just the last descriptor byte must change the hash, so a
  // signature is bound to both.
  EXPECT_NE(hash, ZideSigner(Uint256::FromUint64(79792)).Hash(tx, descriptor, {}));
  EXPECT_NE(hash, ZideSigner(Uint256::FromUint64(79791)).Hash(tx, Bytes{0x01, 0x00, 0x01}, {}));
}

TEST(ZideSigner, AuthValuesChecksChainThenSizesInOrder) {
  const Bytes signature(4627, 1);
  const Bytes public_key(2592, 2);
  const Bytes descriptor{1, 0, 0};
  struct Case {
    std::uint64_t tx_chain;
    std::size_t signature_size;
    std::size_t public_key_size;
    std::size_t descriptor_size;
    std::string error;  // empty: accepted
  };
  // Several rows are wrong in more than one way to fix the order of the checks. {3, 0, 0, 0} fails
  // everywhere but reports the chain, {5, 4626, 0, 0} reports the signature, and {5, 4627, 0, 0}
  // reports the public key before the descriptor.
  const Case cases[] = {
      {5, 4627, 2592, 3, ""},
      {0, 4627, 2592, 3, ""},  // a transaction without a chain ID takes the signer's
      {3, 0, 0, 0, "invalid chain id for signer: have 3 want 5"},
      {5, 4626, 0, 0, "wrong size for ml-dsa-87 signature: got 4626, want 4627"},
      {5, 4628, 2592, 3, "wrong size for ml-dsa-87 signature: got 4628, want 4627"},
      {5, 4627, 0, 0, "wrong size for ml-dsa-87 publickey: got 0, want 2592"},
      {5, 4627, 2593, 3, "wrong size for ml-dsa-87 publickey: got 2593, want 2592"},
      {5, 4627, 2592, 4, "wrong size for descriptor: got 4, want 3"},
      {5, 4627, 2592, 0, "wrong size for descriptor: got 0, want 3"},
  };
  const ZideSigner signer(Uint256::FromUint64(5));
  for (const Case& c : cases) {
    DynamicFeeTx fields = transfer_fields();
    fields.chain_id = Uint256::FromUint64(c.tx_chain);
    const Transaction tx = NewTx(fields);
    // These are filler bytes, yet the rows with right sizes are accepted: this step compares sizes
    // and does not verify the signature.
    const Bytes sig(c.signature_size, 1);
    const Bytes pk(c.public_key_size, 2);
    const Bytes desc(c.descriptor_size, 1);
    // Extra parameters have no size check in these cases; two bytes pass and must arrive
    // unchanged.
    const Bytes extra{9, 9};
    Result<Transaction> with = tx.WithAuthValues(signer, sig, pk, desc, extra);
    if (!c.error.empty()) {
      ASSERT_FALSE(with) << c.error;
      EXPECT_EQ(with.error(), c.error);
      continue;
    }
    ASSERT_TRUE(with) << with.error();
    const DynamicFeeTx& out = with->inner();
    // Holds for the row with chain ID 0 as well, where the value can only have come from the
    // signer.
    EXPECT_EQ(out.chain_id, Uint256::FromUint64(5));
    EXPECT_EQ(out.signature, sig);
    EXPECT_EQ(out.public_key, pk);
    EXPECT_EQ(out.descriptor, desc);
    EXPECT_EQ(out.extra_params, extra);
    // The original is not touched.
    EXPECT_EQ(tx.inner().chain_id, Uint256::FromUint64(c.tx_chain));
    EXPECT_TRUE(tx.inner().signature.empty());
    EXPECT_TRUE(tx.inner().public_key.empty());
  }
}

TEST(ZideSigner, ChainMismatchIsWrittenInDecimal) {
  DynamicFeeTx fields = transfer_fields();
  // 2^256 - 1 has 78 decimal digits, so the message has to be written from the full 256-bit value
  // and not from a 64-bit part of it.
  fields.chain_id = Uint256::Max();
  Result<Transaction> signed_tx =
      SignTx(NewTx(fields), ZideSigner(Uint256::FromUint64(79791)), testing::fixed_wallet());
  ASSERT_FALSE(signed_tx);
  EXPECT_EQ(signed_tx.error(),
            "invalid chain id for signer: have "
            "115792089237316195423570985008687907853269984665640564039457584007913129639935 want 79791");
}

TEST(ZideSigner, SignTxFillsTheSigningFieldsAndTheSignatureVerifies) {
  const Wallet& wallet = testing::fixed_wallet();
  const Transaction tx = NewTx(transfer_fields());
  const ZideSigner signer(Uint256::FromUint64(79791));
  Result<Transaction> signed_tx = SignTx(tx, signer, wallet);
  ASSERT_TRUE(signed_tx) << signed_tx.error();
  const DynamicFeeTx& out = signed_tx->inner();
  EXPECT_EQ(out.descriptor, (Bytes{1, 0, 0}));
  EXPECT_TRUE(out.extra_params.empty());
  ASSERT_EQ(out.signature.size(), 4627u);
  EXPECT_EQ(out.public_key, bytes_of(wallet.GetPK()));
  // Hashing the unsigned transaction with the signed one's descriptor gives the signed message
  // again, since signature and public key are not part of it.
  const Keccak256Digest hash = signer.Hash(tx, out.descriptor, {});
  EXPECT_TRUE(mldsa87::verify(out.public_key, signing_context(wallet.GetDescriptor()), hash, out.signature));
  // Signing left the unsigned transaction as it was.
  EXPECT_TRUE(tx.inner().signature.empty());
  // Comparing whole encodings also catches a change in a field that is not checked by name above.
  EXPECT_EQ(tx.MarshalBinary(), NewTx(transfer_fields()).MarshalBinary());
}

TEST(ZideSigner, WalletErrorsPassThroughUnchanged) {
  Wallet wiped = testing::fixed_wallet();
  wiped.Wipe();
  Result<Transaction> signed_tx = SignTx(NewTx(transfer_fields()), ZideSigner(Uint256::FromUint64(79791)), wiped);
  ASSERT_FALSE(signed_tx);
  EXPECT_EQ(signed_tx.error(), "secret key is zeroized");

  // A source that fails on each call, to reach the error path of a wallet that still holds its
  // key.
  set_random_source_for_testing([](std::span<std::uint8_t>) -> Status { return error("random source unavailable"); });
  signed_tx = SignTx(NewTx(transfer_fields()), ZideSigner(Uint256::FromUint64(79791)), testing::fixed_wallet());
  // The source is reset before the assertions: a failing ASSERT leaves the function at once, and
  // the failing source would stay in place for later tests.
  set_random_source_for_testing(nullptr);
  ASSERT_FALSE(signed_tx);
  // The text is the one from the signing step, not the source's own "random source unavailable".
  EXPECT_EQ(signed_tx.error(), "seed generation failed");
}

}  // namespace
}  // namespace vltr
