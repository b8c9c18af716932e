/*
 * Runs whole requests through reading, signing and encoding, then takes the resulting hex apart
 * again to judge it. The raw text is decoded into its 13 RLP items, the signing hash is rebuilt
 * from the first 11, and the signature is verified against that hash, so the checks rest on the
 * bytes a receiver would see. Fixed randomness makes the signature reproducible where exact text
 * is compared. The remaining tests pin which error text comes out when reading or signing fails.
 */
#include "signer/tx/sign_request.h"

#include <gtest/gtest.h>

#include "signer/tx/hex_data.h"
#include "signer/tx/tx_test_support.h"
#include "signer/tx/zide_signer.h"

namespace vltr {
namespace {

using testing::bytes_of;
using testing::FixedRandomness;
using testing::read_rlp_item;
using testing::rlp_list_items;
using testing::RlpItem;

// The 64 address bytes run from 0xA0 to 0xDF, all different, so a shifted or reordered recipient
// shows up in the encoding.
std::string recipient() {
  Address to;
  for (std::size_t i = 0; i < to.bytes.size(); ++i) to.bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
  return to.String();
}

// In decimal: chain 79791, nonce 7, tip 10^9, fee cap 3 * 10^10, gas 21000 and value 10^18. Tests
// change single fields of this valid request to provoke one error at a time.
TxRequest transfer_request() {
  TxRequest r;
  r.to = RequestField::Text(recipient());
  r.chain_id = RequestField::Text("0x137af");
  r.nonce = RequestField::Text("0x7");
  r.tip = RequestField::Text("0x3b9aca00");
  r.fee_cap = RequestField::Text("0x6fc23ac00");
  r.gas = RequestField::Text("0x5208");
  r.value = RequestField::Text("0xde0b6b3a7640000");
  return r;
}

TxRequest call_request(std::string data) {
  TxRequest r = transfer_request();
  // SignCall compares `from` with the wallet it signs with, so the request has to name that
  // wallet's address.
  r.from = RequestField::Text(testing::fixed_wallet().GetAddress().String());
  r.data = RequestField::Text(std::move(data));
  // Zero is accepted in a call, whereas a transfer of zero is refused.
  r.value = RequestField::Text("0x0");
  r.gas = RequestField::Text("0x493e0");
  return r;
}

Bytes raw_bytes(const SignedTx& signed_tx) {
  EXPECT_TRUE(signed_tx.raw.starts_with("0x"));
  return hexutil::Decode(signed_tx.raw).value();
}

// The 13 items of a raw transaction; they point into `raw`.
std::vector<RlpItem> items_of(Bytes&& raw) = delete;
std::vector<RlpItem> items_of(const Bytes& raw) {
  EXPECT_EQ(raw.at(0), 0x02);
  // The type byte stands outside the RLP list, so parsing starts one byte in.
  std::optional<RlpItem> list = read_rlp_item(ByteView(raw).subspan(1));
  EXPECT_TRUE(list && list->list);
  // The list must reach exactly to the end of the raw bytes; anything after it would make the
  // sizes differ.
  EXPECT_EQ(list->encoding.size(), raw.size() - 1);
  return rlp_list_items(list->payload);
}

// Keccak-256 of 0x02 and the list of the first 11 items, as they stand in the signed encoding.
Keccak256Digest signing_hash_of(const std::vector<RlpItem>& items) {
  Bytes payload;
  for (std::size_t i = 0; i < 11; ++i)
    payload.insert(payload.end(), items[i].encoding.begin(), items[i].encoding.end());
  Bytes message{0x02};
  // The list header is worked out here by hand and not with the rlp functions, so an encoder
  // mistake cannot cancel itself out. The unsigned part of transfer_request() with its descriptor
  // takes 101 bytes, which gives F8 65.
  if (payload.size() <= 55) {
    message.push_back(static_cast<std::uint8_t>(0xC0 + payload.size()));
  } else {
    // Three length bytes are enough for payloads below 2^24 bytes.
    const std::size_t n = payload.size() < 256 ? 1 : payload.size() < 65536 ? 2 : 3;
    message.push_back(static_cast<std::uint8_t>(0xF7 + n));
    for (std::size_t i = n; i-- > 0;) message.push_back(static_cast<std::uint8_t>(payload.size() >> (8 * i)));
  }
  message.insert(message.end(), payload.begin(), payload.end());
  return keccak256(message);
}

void expect_signed_transaction(const SignedTx& signed_tx, const Bytes& data) {
  const Wallet& wallet = testing::fixed_wallet();
  const Bytes raw = raw_bytes(signed_tx);
  ASSERT_EQ(signed_tx.hash.size(), 66u);
  EXPECT_EQ(signed_tx.hash, hexutil::Encode(keccak256(raw)));
  // Signature and public key alone encode to 4630 + 2595 = 7225 bytes, too many for one length
  // byte. The check also requires the payload to stay within 65535 bytes with the largest call
  // data.
  EXPECT_TRUE(signed_tx.raw.starts_with("0x02f9")) << "type byte, then a list with a two-byte length";

  const std::vector<RlpItem> items = items_of(raw);
  ASSERT_EQ(items.size(), 13u);
  EXPECT_EQ(bytes_of(items[5].payload), bytes_of(NewAddressFromString(recipient())->bytes));
  EXPECT_EQ(bytes_of(items[7].payload), data);
  EXPECT_EQ(bytes_of(items[8].encoding), Bytes{0xC0});
  EXPECT_EQ(bytes_of(items[9].encoding), (Bytes{0x83, 0x01, 0x00, 0x00}));
  EXPECT_EQ(bytes_of(items[10].encoding), Bytes{0x80});
  // 4627 needs two length bytes, so the header is three bytes long: B9 12 13.
  EXPECT_EQ(bytes_of(items[11].encoding).size(), 3 + 4627u);
  EXPECT_EQ(items[11].encoding[0], 0xB9);
  EXPECT_EQ(bytes_of(items[12].payload), bytes_of(wallet.GetPK()));
  // The hash comes from the items of the raw text itself, so this fails if the bytes signed differ
  // from the bytes sent.
  EXPECT_TRUE(mldsa87::verify(items[12].payload, signing_context(wallet.GetDescriptor()), signing_hash_of(items),
                              items[11].payload));
}

TEST(SignRequest, TransferWithFixedRandomnessIsReproducible) {
  const Wallet& wallet = testing::fixed_wallet();
  SignedTx first;
  SignedTx again;
  SignedTx other;
  {
    // The inner braces end this object's life before the one with 0x22 is created. Two signings
    // under the same object must agree, so both have to draw the same random bytes.
    FixedRandomness rnd(0x11);
    first = SignTransfer(transfer_request(), wallet).value();
    again = SignTransfer(transfer_request(), wallet).value();
  }
  {
    FixedRandomness rnd(0x22);
    other = SignTransfer(transfer_request(), wallet).value();
  }
  EXPECT_EQ(first.raw, again.raw);
  EXPECT_EQ(first.hash, again.hash);
  EXPECT_NE(first.raw, other.raw);
  EXPECT_NE(first.hash, other.hash);
  // Only the signature differs; the signing hash is the same.
  const Bytes first_raw = raw_bytes(first);
  const Bytes other_raw = raw_bytes(other);
  const std::vector<RlpItem> a = items_of(first_raw);
  const std::vector<RlpItem> b = items_of(other_raw);
  ASSERT_EQ(a.size(), 13u);
  ASSERT_EQ(b.size(), 13u);
  EXPECT_EQ(signing_hash_of(a), signing_hash_of(b));
  for (std::size_t i = 0; i < 13; ++i) {
    if (i != 11) EXPECT_EQ(bytes_of(a[i].encoding), bytes_of(b[i].encoding)) << i;
  }
  expect_signed_transaction(first, {});
}

// A vector computed apart from this code, with @ethereumjs/rlp, @noble/hashes and @noble/post-quantum
// (ml_dsa87.internal.sign with the same rnd): the fixed wallet, transfer_request() and 32 bytes 0x11.
TEST(SignRequest, TransferMatchesTheIndependentVector) {
  FixedRandomness rnd(0x11);
  const SignedTx signed_tx = SignTransfer(transfer_request(), testing::fixed_wallet()).value();
  EXPECT_EQ(signed_tx.hash, "0x70d41a8eb133ad8b22e3803d648b66e7aa5884566e094607a0ec1081541c4259");
  // 7330 bytes: 1 type byte, 3 of list header, 101 for the first 11 items, 4630 for the signature
  // and 2595 for the public key. The list payload is therefore 7326 = 0x1C9E, the length in the
  // prefix below.
  EXPECT_EQ(signed_tx.raw.size(), 2 + 2 * 7330u);
  EXPECT_TRUE(signed_tx.raw.starts_with(
      "0x02f91c9e830137af07843b9aca008506fc23ac00825208b840a0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3b4b5b6b7b8b9babbbc"
      "bdbebfc0c1c2c3c4c5c6c7c8c9cacbcccdcecfd0d1d2d3d4d5d6d7d8d9dadbdcdddedf880de0b6b3a764000080c0"));
  const Bytes raw = raw_bytes(signed_tx);
  const std::vector<RlpItem> items = items_of(raw);
  ASSERT_EQ(items.size(), 13u);
  // The signing hash does not depend on the randomness, so a mismatch here points to the fields or
  // their encoding and not to the signature.
  EXPECT_EQ(to_hex(signing_hash_of(items)), "166aed642d62d90fbbdc2d26e26370bf139d98b94563c7bdde87bbf4b3bc79d7");
}

TEST(SignRequest, FreshRandomnessGivesDifferentSignatures) {
  const Wallet& wallet = testing::fixed_wallet();
  const SignedTx first = SignTransfer(transfer_request(), wallet).value();
  const SignedTx second = SignTransfer(transfer_request(), wallet).value();
  EXPECT_NE(first.raw, second.raw);
  expect_signed_transaction(first, {});
  expect_signed_transaction(second, {});
}

TEST(SignRequest, TransferFieldsAfterValue) {
  const SignedTx signed_tx = SignTransfer(transfer_request(), testing::fixed_wallet()).value();
  // Value 10^18 as 88 0d e0 b6 b3 a7 64 00 00, then empty data, the empty access list, the descriptor, empty
  // extra parameters and the signature's header.
  const std::string after_value = "880de0b6b3a764000080c08301000080b91213";
  EXPECT_NE(signed_tx.raw.find(after_value), std::string::npos);
  // The public key ends the encoding.
  const std::string pk_tail = "b90a20" + to_hex(testing::fixed_wallet().GetPK());
  EXPECT_TRUE(signed_tx.raw.ends_with(pk_tail));
}

TEST(SignRequest, CallCarriesItsDataUpToTheLimit) {
  const Wallet& wallet = testing::fixed_wallet();
  // Upper-case digits are accepted on input and decode to the same four bytes.
  Result<SignedTx> small = SignCall(call_request("0xA9059CBB"), wallet);
  ASSERT_TRUE(small) << small.error();
  expect_signed_transaction(small.value(), Bytes{0xA9, 0x05, 0x9C, 0xBB});

  Bytes big(kMaxCallDataBytes);
  // 31 is odd, so the pattern passes through all 256 byte values before it repeats, and a lost or
  // moved byte is noticed.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 31);
  Result<SignedTx> largest = SignCall(call_request(hexutil::Encode(big)), wallet);
  ASSERT_TRUE(largest) << largest.error();
  expect_signed_transaction(largest.value(), big);

  // One byte over the limit has to be refused, which together with the case above fixes the limit
  // as inclusive.
  big.push_back(0);
  EXPECT_EQ(SignCall(call_request(hexutil::Encode(big)), wallet).error(), "E_DATA_BIG");
}

TEST(SignRequest, ReadingErrorsComeFirst) {
  const Wallet& wallet = testing::fixed_wallet();
  TxRequest bad_to = transfer_request();
  bad_to.to = RequestField::Text("Q");
  EXPECT_EQ(SignTransfer(bad_to, wallet).error(), "E_TO");
  TxRequest other_from = call_request("0x01");
  // A well-formed address, so the refusal is about whose it is and not how it is written.
  other_from.from = RequestField::Text(recipient());
  EXPECT_EQ(SignCall(other_from, wallet).error(), "E_FROM");
  TxRequest zero = transfer_request();
  zero.value = RequestField::Text("0x0");
  EXPECT_EQ(SignTransfer(zero, wallet).error(), "E_TX_PARAMS");
  // "0x" decodes to no bytes, and a call without data is refused.
  EXPECT_EQ(SignCall(call_request("0x"), wallet).error(), "E_TX_PARAMS");
}

TEST(SignRequest, SigningErrorsPassThroughUnchanged) {
  Wallet wiped = testing::fixed_wallet();
  wiped.Wipe();
  // Reading a transfer does not involve the wallet, so the request passes and the error arises in
  // signing.
  EXPECT_EQ(SignTransfer(transfer_request(), wiped).error(), "secret key is zeroized");
}

}  // namespace
}  // namespace vltr
