# Settings of this build. They are checked here because each ends up inside a C++ string, a content
# security policy or an address that the program relies on.
set(VLTR_API_BASE "https://wallet.veltranoma.com/" CACHE STRING
  "The wallet server's base address (the page's apiBase): an HTTPS origin with the path /, or http on loopback")
set(VLTR_WEB_DOMAIN "veltranoma.com" CACHE STRING "The maker's web domain, whose HTTPS pages open in the browser")
set(VLTR_UPDATE_HOST "veltranoma.com" CACHE STRING "Host of the update endpoint, on the maker's web domain")
set(VLTR_UPDATE_PUBLIC_KEY
  "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgQjBFQTAyNTIwODA4MTFEMApSV1RRRVFnSVVnTHFzRUM0NlRLUS9mWXlFdVkxbWJSbDd4ZHY2QWpZcVYvWHV0YlM4c3p1Y0s3awo="
  CACHE STRING "Base64 of the minisign public-key file that releases are verified with")

set(host_re "[a-z0-9]([a-z0-9-]*[a-z0-9])?(\\.[a-z0-9]([a-z0-9-]*[a-z0-9])?)*")
if(NOT VLTR_API_BASE MATCHES "^(https://${host_re}(:[0-9]+)?|http://(127\\.0\\.0\\.1|localhost)(:[0-9]+)?)/$")
  message(FATAL_ERROR "VLTR_API_BASE must be https://HOST[:PORT]/ (or http:// on 127.0.0.1 or localhost): ${VLTR_API_BASE}")
endif()
if(NOT VLTR_WEB_DOMAIN MATCHES "^${host_re}$")
  message(FATAL_ERROR "VLTR_WEB_DOMAIN must be a lower-case host name: ${VLTR_WEB_DOMAIN}")
endif()
string(LENGTH ".${VLTR_WEB_DOMAIN}" domain_suffix_length)
string(LENGTH "${VLTR_UPDATE_HOST}" update_host_length)
math(EXPR suffix_start "${update_host_length} - ${domain_suffix_length}")
set(update_host_suffix "")
if(suffix_start GREATER_EQUAL 0)
  string(SUBSTRING "${VLTR_UPDATE_HOST}" ${suffix_start} -1 update_host_suffix)
endif()
if(NOT VLTR_UPDATE_HOST MATCHES "^${host_re}$" OR
   NOT (VLTR_UPDATE_HOST STREQUAL VLTR_WEB_DOMAIN OR update_host_suffix STREQUAL ".${VLTR_WEB_DOMAIN}"))
  message(FATAL_ERROR "VLTR_UPDATE_HOST must be on the web domain ${VLTR_WEB_DOMAIN}: ${VLTR_UPDATE_HOST}")
endif()
if(NOT VLTR_UPDATE_PUBLIC_KEY MATCHES "^[A-Za-z0-9+/]+=*$")
  message(FATAL_ERROR "VLTR_UPDATE_PUBLIC_KEY must be Base64")
endif()
set(VLTR_UPDATE_ENDPOINT "https://${VLTR_UPDATE_HOST}/downloads/wallet/latest.json")

set(VLTR_SHELL_GENERATED_DIR "${CMAKE_CURRENT_BINARY_DIR}/generated")
configure_file(build_settings.h.in "${VLTR_SHELL_GENERATED_DIR}/main/build_settings.h" @ONLY)
