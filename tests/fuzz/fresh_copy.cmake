# Replaces the folder TO with a copy of FROM, so each fuzz run starts from
# the seed corpus alone and never writes into the source tree.
file(REMOVE_RECURSE "${TO}")
file(COPY "${FROM}/" DESTINATION "${TO}")
