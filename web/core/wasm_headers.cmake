# The header-only libraries of the core (Eigen, Boost) for the WebAssembly
# build, taken from the host's Debian packages. emscripten searches only its
# own sysroot, and -isystem /usr/include would bring the host's C library
# headers into the build, so Boost's headers come through a folder of their
# own in the build tree (a link to /usr/include/boost).

set(CORVANE_HOST_EIGEN_INCLUDE /usr/include/eigen3 CACHE PATH "The host's Eigen headers")
set(CORVANE_HOST_BOOST_HEADERS /usr/include/boost CACHE PATH "The host's Boost headers (the boost/ folder)")
set(CORVANE_HOST_NLOHMANN_HEADERS /usr/include/nlohmann CACHE PATH "The host's nlohmann-json headers (the nlohmann/ folder)")
foreach(dir ${CORVANE_HOST_EIGEN_INCLUDE}/Eigen ${CORVANE_HOST_BOOST_HEADERS}/version.hpp ${CORVANE_HOST_NLOHMANN_HEADERS}/json.hpp)
  if(NOT EXISTS ${dir})
    message(FATAL_ERROR "${dir} not found: install libeigen3-dev, libboost-dev and nlohmann-json3-dev (scripts/install-deps.sh)")
  endif()
endforeach()

set(CORVANE_BOOST_FOLDER ${CMAKE_BINARY_DIR}/host-headers/boost-only)
file(MAKE_DIRECTORY ${CORVANE_BOOST_FOLDER})
file(CREATE_LINK ${CORVANE_HOST_BOOST_HEADERS} ${CORVANE_BOOST_FOLDER}/boost SYMBOLIC)

# The run codec's JSON (nlohmann-json) through a folder of its own likewise.
set(CORVANE_NLOHMANN_FOLDER ${CMAKE_BINARY_DIR}/host-headers/nlohmann-only)
file(MAKE_DIRECTORY ${CORVANE_NLOHMANN_FOLDER})
file(CREATE_LINK ${CORVANE_HOST_NLOHMANN_HEADERS} ${CORVANE_NLOHMANN_FOLDER}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${CORVANE_NLOHMANN_FOLDER})

add_library(Eigen3::Eigen INTERFACE IMPORTED)
set_target_properties(Eigen3::Eigen PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${CORVANE_HOST_EIGEN_INCLUDE})
add_library(Boost::headers INTERFACE IMPORTED)
set_target_properties(Boost::headers PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${CORVANE_BOOST_FOLDER})

# C++ exceptions as WebAssembly exceptions: the core's refusals and failures
# are thrown and caught as natively, and reach JavaScript as messages.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# Link-time optimisation across the core's files: about 7 % less processor
# time a run, the same results to the bit.
add_compile_options(-flto)
add_link_options(-flto)
